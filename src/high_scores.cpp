#include "high_scores.hpp"

#include "safe_file.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <ostream>
#include <sstream>

namespace tolvenkix {
namespace {

constexpr const char* messagePrefix = "tolvenkix: ";

} // namespace

HighScoreReading readHighScoreFile(std::istream& in)
{
    HighScoreReading reading;
    for (;;) {
        // White space alone at the end is no loss; anything else that does not read as an entry is.
        in >> std::ws;
        if (in.eof() || !in) {
            reading.readToEnd = in.eof();
            return reading;
        }
        std::int32_t value = 0;
        if (!(in >> value)) {
            reading.readToEnd = false;
            return reading;
        }
        reading.table.push_back(value);
    }
}

HighScoreReading readHighScoreFile(const std::string& path)
{
    std::ifstream file(path);
    // A folder opens as a file here and then fails the first read, but it holds nothing to lose.
    std::error_code unknown;
    if (!file || std::filesystem::is_directory(path, unknown))
        return {};
    return readHighScoreFile(file);
}

std::vector<std::int32_t> readHighScores(std::istream& in)
{
    return readHighScoreFile(in).table;
}

bool writeHighScoreLines(std::ostream& out, const std::vector<std::int32_t>& table)
{
    for (const std::int32_t entry : table)
        out << entry << '\n' << std::flush;
    return static_cast<bool>(out);
}

std::vector<std::int32_t> offerBestLap(std::vector<std::int32_t> table, std::int32_t bestLap)
{
    if (table.size() < highScoreTableSize || table.back() < bestLap)
        table.push_back(bestLap);
    std::sort(table.begin(), table.end(), std::greater<>());
    if (table.size() > highScoreTableSize)
        table.pop_back();
    return table;
}

bool saveHighScores(const std::string& path, const std::vector<std::int32_t>& table, std::error_code& reason)
{
    std::ostringstream lines;
    writeHighScoreLines(lines, table);
    return replaceFileWhole(path, lines.str(), reason);
}

bool saveHighScores(const std::string& path, const std::vector<std::int32_t>& table)
{
    std::error_code ignored;
    return saveHighScores(path, table, ignored);
}

bool storeHighScores(const std::string& path, const std::vector<std::int32_t>& table, bool keepFileFirst,
                     std::ostream& messages)
{
    std::error_code reason;
    if (keepFileFirst) {
        const std::string copy = keepDamagedFile(path, reason);
        if (copy.empty()) {
            messages << messagePrefix << "high scores not saved to " << path
                     << ": it was not read to its end and no copy of it could be kept: " << reason.message() << '\n'
                     << std::flush;
            return false;
        }
        messages << messagePrefix << path << " was not read to its end; it is kept as " << copy << '\n' << std::flush;
    }
    if (saveHighScores(path, table, reason))
        return true;
    messages << messagePrefix << "high scores not saved to " << path << ": " << reason.message() << '\n' << std::flush;
    return false;
}

} // namespace tolvenkix
