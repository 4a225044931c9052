#pragma once

#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics/Font.hpp>

namespace tolvenkix {

inline constexpr const char* fontFile = "cascaydia.otf";
inline constexpr const char* musicFile = "background_music.wav";

// A game without its font or music cannot start: these print one line and end the process with status 1.
void loadFontOrExit(sf::Font& font);
void openMusicOrExit(sf::Music& music);

} // namespace tolvenkix
