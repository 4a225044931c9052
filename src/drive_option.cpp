/*
 * Runs the lap search from the command line and turns its outcome into text and an exit status.
 * The arguments are parsed first, then a circuit is taken from the named file or the built-in one,
 * searched, reported on, and its best lap stored if a ghost path was given. Each stage returns
 * early on failure, so later ones can rely on a usable circuit and a found lap.
 */
#include "drive_option.hpp"

#include "circuit.hpp"
#include "driver.hpp"
#include "ghost.hpp"
#include "medals.hpp"
#include "safe_file.hpp"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>

namespace tolvenkix {
namespace {

// A number with a fixed count of decimals, free of the process locale.
std::string fixedText(double value, int decimals)
{
    char text[64];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    // A value too long for the buffer gives an empty string, not a cut-off number.
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string();
}

struct DriveArguments {
    std::optional<std::string> file;
    std::optional<std::string> ghost;
};

// File and ghost may come in either order, each at most once; an empty or dashed argument in the
// file's place makes the whole list invalid.
std::optional<DriveArguments> driveArguments(const std::vector<std::string>& arguments)
{
    DriveArguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == driveGhostOption) {
            if (parsed.ghost || i + 1 == arguments.size())
                return std::nullopt;
            // Stepping past the value here keeps the loop from reading it as the file; it is taken
            // as it stands, even with a leading dash.
            parsed.ghost = arguments[++i];
        } else if (!parsed.file && !argument.empty() && argument.front() != '-') {
            parsed.file = argument;
        } else {
            return std::nullopt;
        }
    }
    return parsed;
}

} // namespace

int driveCircuitFile(const std::vector<std::string>& arguments, std::ostream& report, std::ostream& errors)
{
    const std::optional<DriveArguments> parsed = driveArguments(arguments);
    if (!parsed) {
        errors << "Usage: tolvenkix " << driveOption << " [FILE] [" << driveGhostOption << " GHOST]\n";
        return driveUsageError;
    }
    Circuit circuit = builtInCircuit();
    // Failure lines name the file as it was typed, while the lap line uses the circuit's own name.
    std::string named = circuit.name;
    if (parsed->file) {
        const std::string& file = *parsed->file;
        named = file;
        const GuardedRead text = readFileGuarded(file, circuitMaxFileBytes);
        if (!text.read()) {
            report << file << ": " << text.reason << '\n' << std::flush;
            return driveNoLap;
        }
        CircuitReading reading = readCircuit(text.bytes);
        if (!reading.circuit) {
            for (const CircuitProblem& problem : reading.problems)
                report << problemLine(file, problem) << '\n';
            report << std::flush;
            return driveNoLap;
        }
        // The name passed on is the path's stem: "tracks/oval.txt" gives "oval".
        circuit = circuitFromFile(*reading.circuit, std::filesystem::path(file).stem().string(), text.bytes,
                                  gameFontCellWidth, gameFontCellHeight);
    }

    const auto searchStart = std::chrono::steady_clock::now();
    const DriverLap lap = findDriverLap(circuit);
    const std::chrono::duration<double> searched = std::chrono::steady_clock::now() - searchStart;
    if (!lap.found) {
        report << named << ": " << lap.problem << '\n' << std::flush;
        return driveNoLap;
    }
    report << circuit.name << ": lap " << secondsText(lapTimeOfPoints(lap.bestLap.points)) << ", penalty x"
           << fixedText(static_cast<double>(lap.race.highestPenalty), 2) << ", race " << secondsText(lap.race.raceMs)
           << ", searched in " << fixedText(searched.count(), 1) << " s\n"
           << std::flush;
    // The lap line is already flushed by now, so a failed store still leaves it on the report, but
    // the status becomes 1.
    if (parsed->ghost && !storeGhost(*parsed->ghost, lap.bestLap, false, errors))
        return driveNoLap;
    return driveFoundLap;
}

} // namespace tolvenkix
