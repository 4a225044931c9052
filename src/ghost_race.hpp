#pragma once

#include "circuit.hpp"
#include "commands.hpp"
#include "ghost.hpp"
#include "ghost_run.hpp"
#include "race_rules.hpp"
#include "settings.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvenkix {

// The ghost cars, see-through so that neither is taken for the car: the player's best lap in
// violet, the game's driver's lap in a green-blue of its own. On the map of a large circuit, the same opaque.
inline const sf::Color ghostCarColor(200, 130, 255, 140);
inline const sf::Color driverGhostCarColor(40, 230, 190, 140);

// Racing the ghost: the run against the ghost of the circuit in use (the lap being recorded, the
// scored laps, the split on show), the ghost car drawn where the ghost was at this time into its
// lap, the split right of the clock and the penalty reading beside the speed readout. The ghost
// raced is the player's own, or the driver's where the player has none; G goes through that, the
// driver's ghost and none shown (whose splits are still the first choice's), a choice that lasts
// from race to race and that the settings keep. Each race gets a fresh run.
class GhostRace {
public:
    // The ghost car is the car's glyph in the ghost's colour; the split and the penalty reading are
    // drawn in the readouts' size.
    void style(const sf::Font& font, const sf::Text& carGlyph);
    // A new race against the ghost of this run (the player's own, as its file holds it) or the
    // driver's lap on this circuit, as the choice says.
    void startRace(GhostRun run, std::optional<Ghost> driverLap = std::nullopt);

    // G: the next choice, shown, driver, hidden and round again; false for any other command.
    bool handleCommand(Command command);
    // The choice, as settings.txt keeps it; the ghost raced follows it at once, mid-race too.
    void setChoice(GhostChoice choice);
    [[nodiscard]] GhostChoice choice() const { return chosen; }
    // Whether the ghost raced is the driver's.
    [[nodiscard]] bool racesDriver() const;

    // The race progress's steps: this frame's race time and the car's place at its time into the lap;
    // a mark just logged, the newest of the log, at a time into the lap; the lap just scored, and the
    // next one's start; the frame's time into the lap once the lap check has run.
    void recordFrame(std::uint32_t raceTimeMs, const GhostSample& car);
    void recordMark(const std::vector<std::int32_t>& route, const std::vector<QuadrantMark>& quadrantLog,
                    std::uint32_t lapMs);
    void finishLap(const std::string& circuit, std::uint32_t lapMs, std::uint32_t points, std::int32_t firstQuadrant,
                   const GhostSample& start);
    void endFrame(std::uint32_t lapTimeMs);

    // The ghost car where the ghost was at this frame's time into its lap, while racing and shown;
    // where it was drawn, none when it was not.
    std::optional<sf::Vector2f> drawCar(sf::RenderTarget& target, bool racing);
    // While racing: the split near the clock while it shows, and the lap's penalty factor beside
    // the speed readout while it is above 1 and there is a ghost to race.
    void drawSplitAndPenalty(sf::RenderTarget& target, sf::Vector2f car, const sf::Text& speedText, float penaltyFactor,
                             bool racing);

    [[nodiscard]] const GhostRun& run() const { return current; }
    // Whether a ghost car is drawn where there is one.
    [[nodiscard]] bool isShown() const { return chosen != GhostChoice::hidden; }
    // The ghost's dot on the map of a large circuit: the ghost car's colour, opaque.
    [[nodiscard]] sf::Color mapDotColor() const;
    [[nodiscard]] const sf::Text& carText() const { return ghostCar; }
    [[nodiscard]] const sf::Text& splitText() const { return split; }
    [[nodiscard]] const sf::Text& penaltyText() const { return penalty; }

private:
    // The ghost the choice races, from the player's and the driver's.
    [[nodiscard]] std::optional<Ghost> racedGhost() const;

    GhostRun current;
    std::optional<Ghost> playerGhost;
    std::optional<Ghost> driverGhost;
    GhostChoice chosen = GhostChoice::shown;
    sf::Text ghostCar;
    sf::Text split;
    sf::Text penalty;
};

// The ghost file of this circuit; one that cannot be used is told on standard error and left as it is.
[[nodiscard]] std::optional<Ghost> loadGhost(const Circuit& circuit);
// The driver's lap on this circuit: shipped with the game in driver_ghosts/, else the one found with
// its author's time in the cache folder; none when neither is there and made on this circuit.
[[nodiscard]] std::optional<Ghost> loadDriverGhost(const Circuit& circuit, const std::string& cacheFolder);
// The run's best lap replaces the circuit's stored ghost if it has more points; the caller holds the
// end-of-race lock over the ghost's folder. Saved when there was nothing to save.
StoreOutcome saveBestLapAsGhost(const Circuit& circuit, const GhostRun& run);

} // namespace tolvenkix
