#include "media.hpp"

#include <SFML/System/Err.hpp>

#include <cstdlib>
#include <iostream>

namespace tolvenkix {
namespace {

// SFML reports load failures on its own; the player should see our one line only.
template <typename Load>
bool quietly(Load load)
{
    std::streambuf* previous = sf::err().rdbuf(nullptr);
    const bool loaded = load();
    sf::err().rdbuf(previous);
    return loaded;
}

[[noreturn]] void failStart(const char* message)
{
    std::cerr << message << std::endl;
    std::exit(EXIT_FAILURE);
}

} // namespace

void loadFontOrExit(sf::Font& font)
{
    if (!quietly([&] { return font.loadFromFile(fontFile); }))
        failStart("Failed to load font");
}

void openMusicOrExit(sf::Music& music)
{
    if (!quietly([&] { return music.openFromFile(musicFile); }))
        failStart("Failed to load background music");
}

} // namespace tolvenkix
