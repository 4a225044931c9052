/*
 * Shows the circuits in a list over the race. Opening reads the rows, puts the choice on the
 * circuit in use and pauses a running race; closing lets the race go on only if opening had paused
 * it. Drawing picks the rows in view by the choice and the room, then writes title, heading, rows
 * and keys through one set of kept texts.
 */
#include "game.hpp"

#include "circuit_list.hpp"
#include "screen_layout.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RectangleShape.hpp>

namespace {

// Opaque, so that the list reads the same over any circuit.
const sf::Color listPanelColor(10, 12, 30);
const sf::Color chosenRowColor(255, 215, 0);
constexpr float listPanelOutline = 2.0f;
using tolvenkix::circuitListCharacterSize;
using tolvenkix::circuitListFirstRowY;
using tolvenkix::circuitListRowSpacing;
constexpr float headingY = 70.0f;
constexpr float keySpacing = 22.0f;
constexpr float keysBottomMargin = 16.0f;
constexpr std::size_t keyCount = std::size(tolvenkix::gameKeyLines);
// Counted up from the bottom of the view, so each further key line moves the block up by 22 and
// leaves less room for rows.
constexpr float firstKeyY =
    static_cast<float>(tolvenkix::viewHeight) - keysBottomMargin - static_cast<float>(keyCount) * keySpacing;
// The rows that fit between the title and the keys, with a row's room between them and the keys.
constexpr std::size_t rowCapacity =
    static_cast<std::size_t>((firstKeyY - circuitListFirstRowY) / circuitListRowSpacing) - 1;

} // namespace

void Game::openCircuitList()
{
    tolvenkix::CircuitList& list = pause.list;
    list.rows = tolvenkix::readCircuitList(circuits.list);
    list.choice = circuits.inUse;
    list.shown = true;
    // A race paused before stays paused when the list closes; togglePause leaves a finished race alone.
    list.pausedRace = isRacing() && !pause.paused;
    // togglePause flips the state, so calling it for a race already paused would set that race
    // going.
    if (list.pausedRace)
        togglePause();
}

void Game::closeCircuitList()
{
    tolvenkix::CircuitList& list = pause.list;
    list.shown = false;
    if (list.pausedRace && pause.paused)
        togglePause();
    // Left set, a second close without an opening could resume a race paused since by the player.
    list.pausedRace = false;
}

void Game::displayCircuitList()
{
    const tolvenkix::CircuitList& list = pause.list;
    const sf::View& shown = window.getView();
    const sf::Vector2f size = shown.getSize();
    // The view moves with the car, so everything here is placed from its present corner.
    const sf::Vector2f topLeft = shown.getCenter() - size / 2.0f;

    // The outline lies outside the rectangle. Taking 2 off each side, 4 from width and height,
    // keeps it within the view.
    sf::RectangleShape panel(size - sf::Vector2f(2.0f, 2.0f) * listPanelOutline);
    panel.setPosition(topLeft + sf::Vector2f(listPanelOutline, listPanelOutline));
    panel.setFillColor(listPanelColor);
    panel.setOutlineColor(sf::Color::White);
    panel.setOutlineThickness(listPanelOutline);
    window.draw(panel);

    const std::vector<std::string> rows = tolvenkix::circuitListLines(list.rows, list.choice);
    const tolvenkix::RowRange inView = tolvenkix::circuitListInView(rows.size(), list.choice, rowCapacity);
    std::vector<sf::Text>& texts = overlayTexts.circuitList;
    // Title and heading, the rows in view, then the keys: 8 rows and 5 keys make 15 texts. The
    // draw calls below must match this count, as the index is not checked.
    texts.resize(2 + (inView.end - inView.first) + keyCount);
    std::size_t next = 0;
    // Hands out the texts in the order of the calls, so while the list stands still each text
    // keeps its line and needs no new string.
    const auto draw = [&](const std::string& line, unsigned characterSize, float y, sf::Color color) {
        sf::Text& text = texts[next++];
        if (!tolvenkix::showsAscii(text.getString(), line))
            text.setString(line);
        text.setFont(font);
        text.setCharacterSize(characterSize);
        text.setFillColor(color);
        text.setPosition(topLeft + sf::Vector2f(tolvenkix::circuitListMarginX, y));
        window.draw(text);
    };
    draw(tolvenkix::circuitListTitle(list.choice, rows.size()), tolvenkix::circuitListTitleCharacterSize,
         tolvenkix::circuitListTitleY, sf::Color::White);
    draw(tolvenkix::circuitListHeading(list.rows), circuitListCharacterSize, headingY, sf::Color::White);
    // A row's height on the panel counts from the first row in view: with first at 4, row 6 stands
    // two spacings down.
    for (std::size_t i = inView.first; i < inView.end; ++i)
        draw(rows[i], circuitListCharacterSize,
             circuitListFirstRowY + static_cast<float>(i - inView.first) * circuitListRowSpacing,
             i == list.choice ? chosenRowColor : sf::Color::White);
    for (std::size_t i = 0; i < keyCount; ++i)
        draw(tolvenkix::gameKeyLines[i], circuitListCharacterSize, firstKeyY + static_cast<float>(i) * keySpacing,
             sf::Color::White);
}
