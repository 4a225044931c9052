#include "media.hpp"

#include <cstdlib>
#include <iostream>

namespace tolvenkix {
namespace {

[[noreturn]] void failStart(const char* message)
{
    std::cerr << message << std::endl;
    // At once: no teardown, so the audio library has nothing left to complain about.
    std::_Exit(EXIT_FAILURE);
}

} // namespace

void loadFontOrExit(sf::Font& font)
{
    if (!font.loadFromFile(fontFile))
        failStart("Failed to load font");
}

void openMusicOrExit(sf::Music& music)
{
    if (!music.openFromFile(musicFile))
        failStart("Failed to load background music");
}

} // namespace tolvenkix
