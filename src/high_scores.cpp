/*
 * Keeps the table of best laps as plain decimal text: reads it, offers a new lap to it and writes
 * it back. Reading stops at the first thing that is not an entry, and readToEnd tells whether
 * anything was left behind, which decides if the old file needs keeping before storeHighScores
 * replaces it.
 */
#include "high_scores.hpp"

#include "safe_file.hpp"

#include <algorithm>
#include <charconv>
#include <functional>
#include <istream>
#include <locale>
#include <ostream>
#include <sstream>

namespace tolvenkix {
namespace {

const StoreMessages highScoreMessages{"high scores", " was not read to its end; it is kept as ",
                                      "it was not read to its end and no copy of it could be kept"};

// Puts the stream's own locale back when the reading ends.
class ClassicLocale {
public:
    // imbue hands back the locale it replaces, so one call both switches and remembers.
    explicit ClassicLocale(std::istream& in_) : in(in_), previous(in_.imbue(std::locale::classic())) {}
    ~ClassicLocale() { in.imbue(previous); }
    ClassicLocale(const ClassicLocale&) = delete;
    ClassicLocale& operator=(const ClassicLocale&) = delete;

private:
    std::istream& in;
    std::locale previous;
};

void appendLine(std::string& text, std::int32_t entry)
{
    // The longest entry, -2147483648, takes 11 characters, so to_chars cannot run out of room and
    // its error code needs no check.
    char digits[16];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, entry);
    text.append(digits, written.ptr);
    text += '\n';
}

std::string highScoreText(const std::vector<std::int32_t>& table)
{
    std::string text;
    for (const std::int32_t entry : table)
        appendLine(text, entry);
    return text;
}

} // namespace

HighScoreReading readHighScoreFile(std::istream& in)
{
    // A locale with digit grouping would read "1,500" as one entry.
    const ClassicLocale classic(in);
    HighScoreReading reading;
    for (;;) {
        // White space alone at the end is no loss; anything else that does not read as an entry is.
        in >> std::ws;
        // The end of the stream decides, not failure: after a last entry without a line feed the
        // end is already reached, and skipping white space then fails as well.
        if (in.eof() || !in) {
            reading.readToEnd = in.eof();
            return reading;
        }
        std::int32_t value = 0;
        // An entry too large, such as 99999999999, can fail and reach the end at once, so the flag
        // is set to false outright.
        if (!(in >> value)) {
            reading.readToEnd = false;
            return reading;
        }
        reading.table.push_back(value);
    }
}

HighScoreReading readHighScoreFile(const std::string& path)
{
    const GuardedRead file = readFileGuarded(path, maxHighScoreFileBytes);
    if (file.refusal == FileRefusal::missing)
        return {};
    if (!file.read())
        return {{}, false};
    std::istringstream text(file.bytes);
    return readHighScoreFile(text);
}

std::vector<std::int32_t> readHighScores(std::istream& in)
{
    return readHighScoreFile(in).table;
}

bool writeHighScoreLines(std::ostream& out, const std::vector<std::int32_t>& table)
{
    // Text, not numbers, goes to the stream, so its locale cannot group the digits.
    for (const std::int32_t entry : table) {
        std::string line;
        appendLine(line, entry);
        // Flushed so that a failed write shows in the stream's state before it is returned.
        out << line << std::flush;
    }
    return static_cast<bool>(out);
}

std::vector<std::int32_t> offerBestLap(std::vector<std::int32_t> table, std::int32_t bestLap)
{
    // The size is tested first, so back() is not called on an empty table. With ten entries ending
    // in 300, a lap of 300 stays out, while 301 makes eleven and the sort and pop_back drop the
    // 300. The last entry is taken as it stands, before sorting.
    if (table.size() < highScoreTableSize || table.back() < bestLap)
        table.push_back(bestLap);
    std::sort(table.begin(), table.end(), std::greater<>());
    if (table.size() > highScoreTableSize)
        table.pop_back();
    return table;
}

StoreOutcome storeHighScores(const std::string& path, const std::vector<std::int32_t>& table, bool keepFileFirst,
                             std::ostream& messages)
{
    return storeFileWhole(path, highScoreText(table), keepFileFirst, highScoreMessages, messages);
}

} // namespace tolvenkix
