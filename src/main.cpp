#include "game.hpp"

#include <SFML/System/Err.hpp>

int main()
{
    // The game's own messages are the only ones a player sees; the libraries' notes are dropped.
    sf::err().rdbuf(nullptr);
    {
        Game game;
        game.run();
    }
    return 0;
}
