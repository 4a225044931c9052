#pragma once

#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics/Font.hpp>

namespace tolvenkix {

inline constexpr const char* fontFile = "cascaydia.otf";
inline constexpr const char* musicFile = "background_music.wav";
// The music's volume when it is not muted.
inline constexpr float musicVolume = 50.0f;

// A game without its font or music cannot start: these print one line and end the process with status 1.
void loadFontOrExit(sf::Font& font);
void openMusicOrExit(sf::Music& music);

} // namespace tolvenkix
