/*
 * Reports the best lap and medal of the circuits, one line for each. readRecords gathers the
 * built-in circuit and then the found ones, with readTableBest reducing each score table to its
 * best points or a problem. A table that fails leaves the other circuits unaffected. printRecords
 * words the finished list through recordLine, so messages about skipped files are written before
 * the first line.
 */
#include "records.hpp"

#include "circuit.hpp"
#include "found_times.hpp"
#include "high_scores.hpp"
#include "medals.hpp"
#include "race_rules.hpp"

#include <algorithm>
#include <sstream>
#include <ostream>

namespace tolvenkix {

TableBest readTableBest(const std::string& path)
{
    const GuardedRead file = readFileGuarded(path, maxHighScoreFileBytes);
    // A missing table is tested first because it is no problem, just a circuit without a best lap
    // yet; other refusals are reported with their reason.
    if (file.refusal == FileRefusal::missing)
        return {};
    if (!file.read())
        return {std::nullopt, path + " cannot be read: " + file.reason};
    std::istringstream text(file.bytes);
    const HighScoreReading reading = readHighScoreFile(text);
    if (!reading.readToEnd)
        return {std::nullopt, path + " holds something that is not a score"};
    // Only the game's own points can be a lap; anything else was written by another hand.
    const bool outOfRange = std::any_of(reading.table.begin(), reading.table.end(), [](std::int32_t points) {
        // One bad score refuses the whole table: 0 and 100000 pass, -1 and 100001 do not. The sign
        // is tested before the cast, which would turn -1 into a huge number.
        return points < 0 || static_cast<std::uint32_t>(points) > maxLapPoints;
    });
    if (outOfRange)
        return {std::nullopt, path + " holds a score outside 0 to 100000"};
    // An empty table must leave here, since max_element would return the end iterator and there
    // would be nothing to read from it.
    if (reading.table.empty())
        return {};
    // More points mean a faster lap, so the maximum is the best. The order in the file does not
    // matter: 81000 and 84500 give 84500.
    return {*std::max_element(reading.table.begin(), reading.table.end()), {}};
}

std::string recordLine(const CircuitRecord& record)
{
    std::string line = record.name + ": ";
    // This asks whether a value is there, not whether it is above zero, so a best of 0 points is
    // still shown as a lap.
    if (record.best.bestPoints) {
        const std::uint32_t lapMs = lapTimeOfPoints(*record.best.bestPoints);
        line += "best " + secondsText(lapMs);
        // A medal, or none, only where there are medals' times to earn one by.
        if (record.authorMs)
            line += std::string(", ") + medalName(medalFor(lapMs, medalTimes(*record.authorMs)));
    } else {
        line += "no best yet";
    }
    line += record.authorMs ? "; author " + secondsText(*record.authorMs) : std::string("; ") + noAuthorTimeText;
    // A table with a problem has no best points, so its line reads "no best yet", then the author
    // part, then the reason.
    if (!record.best.problem.empty())
        line += " - " + record.best.problem;
    return line;
}

std::vector<CircuitRecord> readRecords(std::ostream& messages)
{
    std::vector<CircuitRecord> records;
    const Circuit home = builtInCircuit();
    records.push_back({home.name, readTableBest(home.highScoreFile), home.authorMs});
    // The times the game's driver found for files that give none, as the store holds them; never searched here.
    const FoundTimesReading foundTimes = readFoundTimes(cacheFolder());
    for (const FoundCircuit& found : findCircuits(circuitFolder, messages)) {
        // The circuit file's own time wins. The found times are asked only when it gives none, and
        // a circuit in neither keeps an empty time and so gets no medal.
        std::optional<std::uint32_t> authorMs = found.file.authorMs;
        if (!authorMs)
            if (const FoundTime* time = foundTimeOf(foundTimes, circuitTag(found.file)))
                authorMs = time->authorMs;
        // The table is located by the file's stem, while the name shown comes from inside the
        // file.
        records.push_back({found.file.name, readTableBest(highScoreFileFor(found.stem)), authorMs});
    }
    return records;
}

void printRecords(std::ostream& out, std::ostream& messages)
{
    for (const CircuitRecord& record : readRecords(messages))
        out << recordLine(record) << '\n';
    out << std::flush;
}

} // namespace tolvenkix
