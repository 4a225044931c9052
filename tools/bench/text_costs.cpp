// Instruction counts of the sf::Text operations a frame of the game relies on, to check what
// SFML 2.5.1 does with them. Each case runs 20 times between callgrind toggles and ends in a dump
// named after it; tools/bench/profile.sh runs it and prints the counts per operation.
// Laying out is forced with getLocalBounds(), as drawing would do.
#include "car_tuning.hpp"
#include "driving.hpp"
#include "media.hpp"
#include "overlays.hpp"
#include "screen_layout.hpp"
#include "track_map.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/System/Err.hpp>

#include <valgrind/callgrind.h>

#include <cstdio>
#include <string>

namespace {

constexpr int repeats = 20;
constexpr float blocked = tolvenkix::blockedOutlineThickness;
constexpr float clear = tolvenkix::clearOutlineThickness;

template <typename Operation> void measure(const char* name, Operation operation)
{
    for (int i = 0; i < repeats; ++i) {
        CALLGRIND_TOGGLE_COLLECT;
        operation();
        CALLGRIND_TOGGLE_COLLECT;
    }
    CALLGRIND_DUMP_STATS_AT(name);
}

} // namespace

int main()
{
    sf::err().rdbuf(nullptr);
    sf::Font font;
    if (!font.loadFromFile(tolvenkix::fontFile)) {
        std::fprintf(stderr, "text_costs: run it where %s is\n", tolvenkix::fontFile);
        return 1;
    }
    const std::string& map = tolvenkix::trackPicture();
    const sf::String converted(map);
    sf::Text track(map, font, tolvenkix::readoutCharacterSize);
    // Every glyph either outline needs, rasterised before anything is counted.
    for (const float thickness : {blocked, clear, blocked, clear}) {
        track.setOutlineThickness(thickness);
        track.getLocalBounds();
    }

    measure("track: setString(std::string), unchanged", [&] {
        track.setString(map);
        track.getLocalBounds();
    });
    measure("track: setString(sf::String), unchanged", [&] {
        track.setString(converted);
        track.getLocalBounds();
    });
    measure("track: setOutlineThickness(0), unchanged", [&] {
        track.setOutlineThickness(clear);
        track.getLocalBounds();
    });
    // Only the first switch of each pair is counted; the second one returns to where it began.
    measure("track: outline 0 to 6", [&] {
        track.setOutlineThickness(blocked);
        track.getLocalBounds();
        CALLGRIND_TOGGLE_COLLECT;
        track.setOutlineThickness(clear);
        track.getLocalBounds();
        CALLGRIND_TOGGLE_COLLECT;
    });
    track.setOutlineThickness(blocked);
    track.getLocalBounds();
    measure("track: outline 6 to 0", [&] {
        track.setOutlineThickness(clear);
        track.getLocalBounds();
        CALLGRIND_TOGGLE_COLLECT;
        track.setOutlineThickness(blocked);
        track.getLocalBounds();
        CALLGRIND_TOGGLE_COLLECT;
    });
    track.setOutlineThickness(blocked);
    track.getLocalBounds();
    measure("track: setOutlineThickness(6), unchanged", [&] {
        track.setOutlineThickness(blocked);
        track.getLocalBounds();
    });

    const std::string line = "Quadrant 1: 00:00:000";
    sf::Text kept(line, font, tolvenkix::savedTimesCharacterSize);
    kept.getLocalBounds();
    measure("overlay line: a new sf::Text", [&] {
        sf::Text text(line, font, tolvenkix::savedTimesCharacterSize);
        text.getLocalBounds();
    });
    measure("overlay line: a kept sf::Text, setString unchanged", [&] {
        kept.setString(line);
        kept.getLocalBounds();
    });

    sf::Text car(tolvenkix::carGlyphText, font, tolvenkix::carGlyphCharacterSize);
    sf::Text{car}.getLocalBounds();
    measure("car: copy of a glyph never laid out", [&] { sf::Text{car}.getLocalBounds(); });
    car.getLocalBounds();
    measure("car: copy of a laid-out glyph", [&] { sf::Text{car}.getLocalBounds(); });
    return 0;
}
