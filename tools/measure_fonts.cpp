// Prints the glyph advances and line spacing that SFML gives each font at the
// game's character size, to pick a font whose cells match the wall grid.
// Build: g++ -std=c++17 tools/measure_fonts.cpp -lsfml-graphics -lsfml-window -lsfml-system
// Run:   xvfb-run -a ./a.out FONT...   (glyph rendering needs a GL context)
#include <SFML/Graphics/Font.hpp>

#include <cstdio>

int main(int argc, char** argv)
{
    constexpr unsigned kSize = 24;
    const char kChars[] = {'-', '|', ' ', '/'};
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FONT...\n", argv[0]);
        return 2;
    }
    int failures = 0;
    std::printf("%-8s %-8s %-8s %-8s %-8s %s\n", "adv'-'", "adv'|'", "adv' '", "adv'/'",
                "lineSp", "file");
    for (int i = 1; i < argc; ++i) {
        sf::Font font;
        if (!font.loadFromFile(argv[i])) {
            std::printf("LOAD FAILED %s\n", argv[i]);
            ++failures;
            continue;
        }
        for (char c : kChars)
            std::printf("%-8g ", font.getGlyph(static_cast<sf::Uint32>(c), kSize, false).advance);
        std::printf("%-8g %s\n", font.getLineSpacing(kSize), argv[i]);
    }
    return failures == 0 ? 0 : 1;
}
