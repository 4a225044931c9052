#pragma once
// The floor of a frame's cost: the game's opening picture (the track text, the car glyph and one
// readout, seen by the game's camera at the start) with nothing else done per frame. The whole
// picture adds what else the game shows at the start: the running clock and the quadrant list.
#include "track_map.hpp"

#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/Window/Event.hpp>

#include <cstdio>
#include <string>

namespace tolvenkix::bench {

// The game's window: same size, style and context.
inline void openGameWindow(sf::RenderWindow& window, const char* title)
{
    window.create(sf::VideoMode(1000, 800, 32), title, sf::Style::Titlebar | sf::Style::Resize | sf::Style::Close,
                  sf::ContextSettings(0, 0, 0, 1, 1));
}

class MinimalScene {
public:
    explicit MinimalScene(bool wholePicture = false) : whole(wholePicture) {}

    // Reads the font and the music from the working directory, as the game does.
    bool load()
    {
        if (!font.loadFromFile("cascaydia.otf") || !music.openFromFile("background_music.wav"))
            return false;
        music.setVolume(50.0f);
        music.setLoop(true);
        music.play();

        track.setString(trackPicture());
        track.setFont(font);
        track.setCharacterSize(24);
        track.setFillColor(sf::Color::White);
        car.setString("|:=:>");
        car.setFont(font);
        car.setCharacterSize(12);
        car.setFillColor(sf::Color::White);
        car.setPosition(1000.0f, 80.0f);
        car.setRotation(180.0f);
        readout.setString("0 km/h");
        readout.setFont(font);
        readout.setCharacterSize(24);
        readout.setFillColor(sf::Color::Green);
        readout.setPosition(1000.0f - 475.0f, 80.0f + 350.0f);
        clock.setFont(font);
        clock.setCharacterSize(24);
        clock.setFillColor(sf::Color::White);
        clock.setPosition(1000.0f - 80.0f, 80.0f - 350.0f);
        quadrants.setString("Quadrant 1: 00:00:000");
        quadrants.setFont(font);
        quadrants.setCharacterSize(18);
        quadrants.setFillColor(sf::Color::White);
        quadrants.setPosition(1000.0f - 475.0f, 80.0f - 300.0f + 10.0f);
        view.reset(sf::FloatRect(0.0f, 0.0f, 1000.0f, 800.0f));
        view.setCenter(1000.0f, 80.0f);
        return true;
    }

    // One frame, without the pause after it.
    void frame(sf::RenderWindow& window)
    {
        sf::Event event;
        while (window.pollEvent(event))
            if (event.type == sf::Event::Closed)
                window.close();
        window.setView(view);
        window.clear(sf::Color::Black);
        window.draw(track);
        window.draw(car);
        window.draw(readout);
        if (whole) {
            // The clock changes every frame, as the game's does.
            const sf::Int32 ms = elapsed.getElapsedTime().asMilliseconds();
            char stamp[40];
            std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d", ms / 60000, ms / 1000 % 60, ms % 1000);
            clock.setString(std::string(stamp));
            window.draw(clock);
            window.draw(quadrants);
        }
        window.display();
    }

private:
    bool whole;
    sf::Clock elapsed;
    sf::Font font;
    sf::Music music;
    sf::Text track;
    sf::Text car;
    sf::Text readout;
    sf::Text clock;
    sf::Text quadrants;
    sf::View view;
};

} // namespace tolvenkix::bench
