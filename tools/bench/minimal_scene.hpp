#pragma once
// The floor of a frame's cost: the game's opening picture (the track text, the car glyph and one
// readout, seen by the game's camera at the start) with nothing else done per frame. The whole
// picture adds what else the game shows at the start: the running clock and the quadrant list.
#include "car_tuning.hpp"
#include "driving.hpp"
#include "media.hpp"
#include "overlays.hpp"
#include "race_rules.hpp"
#include "screen_layout.hpp"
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
    window.create(sf::VideoMode(static_cast<unsigned>(viewWidth), static_cast<unsigned>(viewHeight), 32), title,
                  sf::Style::Titlebar | sf::Style::Resize | sf::Style::Close, sf::ContextSettings(0, 0, 0, 1, 1));
}

class MinimalScene {
public:
    explicit MinimalScene(bool wholePicture = false) : whole(wholePicture) {}

    // Reads the font and the music from the working directory, as the game does.
    bool load()
    {
        if (!font.loadFromFile(fontFile) || !music.openFromFile(musicFile))
            return false;
        music.setVolume(50.0f);
        music.setLoop(true);
        music.play();

        track.setString(trackPicture());
        track.setFont(font);
        track.setCharacterSize(readoutCharacterSize);
        track.setFillColor(sf::Color::White);
        car.setString(carGlyphText);
        car.setFont(font);
        car.setCharacterSize(carGlyphCharacterSize);
        car.setFillColor(sf::Color::White);
        car.setPosition(carStartX, carStartY);
        car.setRotation(carStartGlyphRotation);
        const SpeedReadout atRest = speedReadout(0.0f);
        readout.setString(atRest.text);
        readout.setFont(font);
        readout.setCharacterSize(atRest.characterSize);
        readout.setFillColor(atRest.color);
        readout.setPosition(carStartX + leftColumnOffsetX, carStartY + speedReadoutOffsetY);
        clock.setFont(font);
        clock.setCharacterSize(readoutCharacterSize);
        clock.setFillColor(sf::Color::White);
        clock.setPosition(carStartX + clockReadoutOffsetX, carStartY + clockReadoutOffsetY);
        const OverlayLine firstMark = savedTimesLines({}, {{1, raceStartStamp}}, {carStartX, carStartY}).front();
        quadrants.setString(firstMark.text);
        quadrants.setFont(font);
        quadrants.setCharacterSize(savedTimesCharacterSize);
        quadrants.setFillColor(sf::Color::White);
        quadrants.setPosition(firstMark.position);
        view.reset(sf::FloatRect(0.0f, 0.0f, static_cast<float>(viewWidth), static_cast<float>(viewHeight)));
        view.setCenter(carStartX, carStartY);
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
