// libFuzzer target: arbitrary bytes as the high-score file, through the end-of-race update and a save.
// The first four bytes choose the race's best lap; the rest is the file. The reading and the
// decision to keep the file are checked against a reading by hand of the file format.

#include "high_scores.hpp"
#include "scratch_folder.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t maxLapPoints = 100000;

std::filesystem::path saveFolder;
std::string savePath;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "high_scores_fuzzer: %s\n", what);
    std::abort();
}

void check(bool condition, const char* what)
{
    if (!condition)
        fail(what);
}

bool isStrictLine(const std::string& line)
{
    if (line == "0")
        return true;
    std::size_t digits = line[0] == '-' ? 1 : 0;
    if (line.size() <= digits || line[digits] < '1' || line[digits] > '9')
        return false;
    return std::all_of(line.begin() + static_cast<std::ptrdiff_t>(digits), line.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Lines matching ^-?[1-9][0-9]*$|^0$, each ended by a line feed, and nothing else.
std::vector<std::string> strictLines(const std::string& text)
{
    check(text.empty() || text.back() == '\n', "written text does not end with a line feed");
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        check(isStrictLine(lines.back()), "a written line is not a plain decimal");
        start = end + 1;
    }
    return lines;
}

// The white space a formatted read skips in the classic locale.
bool isFormatSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Entries are an optional sign and digits that fit 32 bits, between white space; the reading ends
// at the first that is not, and the file was read to its end when only white space was left.
tolvenkix::HighScoreReading readByHand(const std::string& text)
{
    constexpr std::int64_t lowestMagnitude = std::int64_t{1} << 31;
    tolvenkix::HighScoreReading reading;
    std::size_t at = 0;
    for (;;) {
        while (at < text.size() && isFormatSpace(text[at]))
            ++at;
        if (at == text.size())
            return reading;
        reading.readToEnd = false;
        const bool negative = text[at] == '-';
        const std::size_t digitsFrom = at + ((text[at] == '-' || text[at] == '+') ? 1 : 0);
        std::size_t digitsTo = digitsFrom;
        std::int64_t magnitude = 0;
        while (digitsTo < text.size() && isDigit(text[digitsTo])) {
            magnitude = std::min(magnitude * 10 + (text[digitsTo] - '0'), lowestMagnitude + 1);
            ++digitsTo;
        }
        if (digitsTo == digitsFrom || magnitude > (negative ? lowestMagnitude : lowestMagnitude - 1))
            return reading;
        reading.table.push_back(static_cast<std::int32_t>(negative ? -magnitude : magnitude));
        reading.readToEnd = true;
        at = digitsTo;
    }
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    check(static_cast<bool>(in), "saved file cannot be opened");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    saveFolder = tolvenkix::fuzzing::makeScratchFolder("tolvenkix-fuzz");
    if (saveFolder.empty())
        fail("cannot create a folder to save into");
    savePath = (saveFolder / tolvenkix::highScoreFileName).string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t lapBytes = 0;
    const std::size_t lapSize = std::min<std::size_t>(size, sizeof lapBytes);
    std::memcpy(&lapBytes, data, lapSize);
    const auto bestLap = static_cast<std::int32_t>(lapBytes % (maxLapPoints + 1));

    const std::string bytes(reinterpret_cast<const char*>(data) + lapSize, size - lapSize);
    std::istringstream file(bytes);
    const tolvenkix::HighScoreReading reading = tolvenkix::readHighScoreFile(file);
    const tolvenkix::HighScoreReading expected = readByHand(bytes);
    check(reading.table == expected.table, "the table read differs from the file format's");
    check(reading.readToEnd == expected.readToEnd, "the decision to keep the file differs from the file format's");
    std::istringstream again(bytes);
    check(tolvenkix::readHighScores(again) == reading.table, "the two readings differ");
    const std::vector<std::int32_t>& read = reading.table;
    const std::vector<std::int32_t> table = tolvenkix::offerBestLap(read, bestLap);

    std::ostringstream out;
    check(tolvenkix::writeHighScoreLines(out, table), "writing to a string failed");
    const std::string text = out.str();
    const std::vector<std::string> lines = strictLines(text);
    check(lines.size() == table.size(), "not one line per entry");

    // The lap enters a table of fewer than ten, or one whose last entry it beats; then at most one goes.
    const std::size_t limit = tolvenkix::highScoreTableSize;
    const bool enters = read.size() < limit || read.back() < bestLap;
    const std::size_t offered = read.size() + (enters ? 1 : 0);
    check(table.size() == (offered > limit ? offered - 1 : offered), "wrong number of entries");
    check(std::is_sorted(table.begin(), table.end(), std::greater<>()), "not sorted highest first");

    // The entries are those read plus an entering lap, less the lowest one when there are too many.
    std::vector<std::int32_t> pool = read;
    if (enters)
        pool.push_back(bestLap);
    std::sort(pool.begin(), pool.end());
    if (pool.size() > limit)
        pool.erase(pool.begin());
    std::vector<std::int32_t> kept = table;
    std::sort(kept.begin(), kept.end());
    check(kept == pool, "the entries are not the ones read and offered");

    std::istringstream reread(text);
    check(tolvenkix::readHighScores(reread) == table, "the written text does not read back as the table");

    // The game's write step over the file as it was: a file not read to its end is kept first.
    {
        std::ofstream(savePath, std::ios::binary) << bytes;
    }
    // Read from the file through its guard, the same table; past the bound, nothing and a file to keep.
    const tolvenkix::HighScoreReading fromFile = tolvenkix::readHighScoreFile(savePath);
    if (bytes.size() <= tolvenkix::maxHighScoreFileBytes) {
        check(fromFile.table == reading.table && fromFile.readToEnd == reading.readToEnd,
              "the file reads otherwise than its text");
    } else {
        check(fromFile.table.empty() && !fromFile.readToEnd, "a file past its bound was read");
    }
    std::ostringstream messages;
    check(tolvenkix::storeHighScores(savePath, table, !reading.readToEnd, messages).saved,
          "saving to a fresh folder failed");
    check(fileText(savePath) == text, "the saved file differs from the written text");
    const std::string copyPath = savePath + ".corrupt";
    std::error_code absent;
    if (reading.readToEnd) {
        check(!std::filesystem::exists(copyPath, absent), "a file read to its end was kept");
        check(messages.str().empty(), "a message without a kept copy or a failed save");
    } else {
        check(fileText(copyPath) == bytes, "the kept copy differs from the file");
        check(messages.str() == "tolvenkix: " + savePath + " was not read to its end; it is kept as " + copyPath + "\n",
              "the kept copy is not named in one line");
        std::filesystem::remove(copyPath);
    }
    check(std::distance(std::filesystem::directory_iterator(saveFolder), std::filesystem::directory_iterator()) == 1,
          "something beside the score file is left in the folder");
    return 0;
}
