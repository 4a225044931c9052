// The benchmark's reference program: the game's opening picture, the same pause after each frame
// and the same music, and nothing else. With --whole it also draws the clock and the quadrant list.
#include "media.hpp"
#include "minimal_scene.hpp"

#include <SFML/System/Err.hpp>
#include <SFML/System/Sleep.hpp>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    sf::err().rdbuf(nullptr);
    sf::RenderWindow window;
    tolvenkix::bench::openGameWindow(window, "TOLVENKIX minimal frame");
    tolvenkix::bench::MinimalScene scene(argc == 2 && std::strcmp(argv[1], "--whole") == 0);
    if (!scene.load()) {
        std::fprintf(stderr, "minimal_frame: run it where %s and %s are\n", tolvenkix::fontFile, tolvenkix::musicFile);
        return 1;
    }
    const sf::Time framePause = sf::microseconds(30000);
    while (window.isOpen()) {
        scene.frame(window);
        sf::sleep(framePause);
    }
    return 0;
}
