// Prints the glyph advances and the line spacing that SFML gives each font at the circuit's
// character size, to pick a font whose cells match the wall grid.
// Usage: tolvenkix_measure_fonts FONT...   (run on a display: glyphs are rendered into a GL texture)
#include "screen_layout.hpp"

#include <SFML/Graphics/Font.hpp>

#include <cstdio>

int main(int argc, char** argv)
{
    using tolvenkix::readoutCharacterSize;
    // The characters the walls are drawn with; a font suits only when they all have one advance.
    constexpr char wallCharacters[] = {'-', '|', ' ', '/'};
    if (argc < 2) {
        std::fputs("usage: tolvenkix_measure_fonts FONT...\n", stderr);
        return 2;
    }
    int failures = 0;
    std::printf("%-8s %-8s %-8s %-8s %-8s %s\n", "adv'-'", "adv'|'", "adv' '", "adv'/'", "lineSp", "file");
    for (int i = 1; i < argc; ++i) {
        sf::Font font;
        if (!font.loadFromFile(argv[i])) {
            std::printf("LOAD FAILED %s\n", argv[i]);
            ++failures;
            continue;
        }
        for (const char c : wallCharacters) {
            const auto glyph = static_cast<sf::Uint32>(c);
            std::printf("%-8g ", static_cast<double>(font.getGlyph(glyph, readoutCharacterSize, false).advance));
        }
        std::printf("%-8g %s\n", static_cast<double>(font.getLineSpacing(readoutCharacterSize)), argv[i]);
    }
    return failures == 0 ? 0 : 1;
}
