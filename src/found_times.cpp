/*
 * Keeps one line per circuit tag in a small text store, with a time in milliseconds or the mark of
 * no lap. Reading passes the guarded file's bytes to a strict parser, which takes the whole text
 * or none of it. Storing reads the file afresh, swaps in the new entry, drops entries from the
 * front and writes everything back. The order of the lines is therefore their age, oldest first,
 * and code that changes the list must keep it.
 */
#include "found_times.hpp"

#include "circuit.hpp"
#include "safe_file.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <system_error>

namespace tolvenkix {
namespace {

const StoreMessages foundTimesMessages{"found authors' times", " is not a store of found times; it is kept as ",
                                       "it is not a store of found times and no copy of it could be kept"};
constexpr std::uint32_t authorTimeStepMs = 10;
// A tag is a fingerprint: 16 lower-case hex digits.
constexpr std::size_t tagLength = 16;
// As a ghost's lap: a day is beyond any lap the game can drive.
constexpr std::uint32_t longestAuthorMs = 86400000;
// 86400000 has eight digits, so longer text is refused before it is turned into a number.
constexpr std::size_t longestMsDigits = 8;

bool isTag(std::string_view text)
{
    return text.size() == tagLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// A blank at either end is refused, so a doubled blank before the name fails the line instead of
// slipping into the name.
bool isName(std::string_view text)
{
    return isCircuitName(text) && text.front() != ' ' && text.back() != ' ';
}

// The second field: a time in milliseconds, or the mark of no lap; false when it is neither.
bool readAuthorMs(std::string_view text, std::optional<std::uint32_t>& authorMs)
{
    authorMs.reset();
    if (text == noLapFoundMark)
        return true;
    // With only one to eight digits left, std::stoul cannot throw. Refusing a leading 0 rules out
    // zero itself and second spellings such as 0950.
    if (text.empty() || text.size() > longestMsDigits || text.front() == '0' ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const auto ms = static_cast<std::uint32_t>(std::stoul(std::string(text)));
    // Eight digits still reach 99999999, past the limit.
    if (ms > longestAuthorMs)
        return false;
    authorMs = ms;
    return true;
}

// Splits at the first two blanks only: "0123456789abcdef 83460 Long Loop" gives the tag, 83460 and
// "Long Loop".
std::optional<FoundTime> parseLine(std::string_view line)
{
    const std::size_t firstBlank = line.find(' ');
    if (firstBlank == std::string_view::npos)
        return std::nullopt;
    const std::size_t secondBlank = line.find(' ', firstBlank + 1);
    if (secondBlank == std::string_view::npos)
        return std::nullopt;
    FoundTime time;
    const std::string_view tag = line.substr(0, firstBlank);
    const std::string_view name = line.substr(secondBlank + 1);
    if (!isTag(tag) || !isName(name) ||
        !readAuthorMs(line.substr(firstBlank + 1, secondBlank - firstBlank - 1), time.authorMs))
        return std::nullopt;
    time.tag = tag;
    time.name = name;
    return time;
}

// A file of the folder; the working folder's is named as it is, as the game's other files are.
std::string inFolder(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : (std::filesystem::path(folder) / name).string();
}

} // namespace

std::uint32_t authorTimeOfLap(std::uint32_t lapMs)
{
    // Whole-number division drops the remainder: 83451 becomes 83460 / 10 * 10 = 83460, while
    // 83450 becomes 83459 / 10 * 10 = 83450.
    return (lapMs + authorTimeStepMs - 1) / authorTimeStepMs * authorTimeStepMs;
}

std::string foundTimesText(const std::vector<FoundTime>& times)
{
    std::string text = std::string(foundTimesFormatLine) + "\n";
    for (const FoundTime& time : times)
        text +=
            time.tag + " " + (time.authorMs ? std::to_string(*time.authorMs) : noLapFoundMark) + " " + time.name + "\n";
    return text;
}

std::optional<std::vector<FoundTime>> parseFoundTimes(std::string_view text)
{
    const std::string first = std::string(foundTimesFormatLine) + "\n";
    if (text.substr(0, first.size()) != first)
        return std::nullopt;
    text.remove_prefix(first.size());
    std::vector<FoundTime> times;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // The last line needs its line feed too. The count is tested before a line is added, so
        // 256 lines pass and a 257th refuses the text.
        if (end == std::string_view::npos || times.size() == maxFoundTimes)
            return std::nullopt;
        std::optional<FoundTime> time = parseLine(text.substr(0, end));
        if (!time || std::any_of(times.begin(), times.end(), [&](const FoundTime& t) { return t.tag == time->tag; }))
            return std::nullopt;
        times.push_back(std::move(*time));
        text.remove_prefix(end + 1);
    }
    return times;
}

FoundTimesReading readFoundTimes(const std::string& folder)
{
    const GuardedRead file = readFileGuarded(foundTimesPath(folder), maxFoundTimesFileBytes);
    // No file yet is an ordinary empty store, not a damaged one.
    if (file.refusal == FileRefusal::missing)
        return {};
    std::optional<std::vector<FoundTime>> times;
    if (file.read())
        times = parseFoundTimes(file.bytes);
    if (!times)
        return {{}, true};
    return {std::move(*times), false};
}

const FoundTime* foundTimeOf(const FoundTimesReading& reading, const std::string& tag)
{
    // The result points into the reading's own list, so it holds only while that reading lives and
    // its times are unchanged.
    const auto found = std::find_if(reading.times.begin(), reading.times.end(),
                                    [&](const FoundTime& time) { return time.tag == tag; });
    return found == reading.times.end() ? nullptr : &*found;
}

bool storeFoundTime(const std::string& folder, const FoundTime& time, std::ostream& messages)
{
    FoundTimesReading reading = readFoundTimes(folder);
    std::vector<FoundTime>& times = reading.times;
    // Erasing before appending moves a repeated tag to the end, where it counts as the newest.
    times.erase(std::remove_if(times.begin(), times.end(), [&](const FoundTime& t) { return t.tag == time.tag; }),
                times.end());
    times.push_back(time);
    std::vector<std::string> dropped;
    while (times.size() > maxFoundTimes) {
        dropped.push_back(times.front().tag);
        times.erase(times.begin());
    }
    // Ghost files go only after the shortened store is saved; a failed save leaves them all in
    // place.
    if (!storeFileWhole(foundTimesPath(folder), foundTimesText(times), reading.damaged, foundTimesMessages, messages))
        return false;
    for (const std::string& tag : dropped) {
        // With an error code, a ghost that is absent or cannot be removed does not throw, and the
        // store still counts as saved.
        std::error_code ignored;
        std::filesystem::remove(foundDriverGhostPath(folder, tag), ignored);
    }
    return true;
}

std::string cacheFolderFrom(const char* variableValue)
{
    return variableValue != nullptr && *variableValue != '\0' ? variableValue : "";
}

std::string cacheFolder()
{
    return cacheFolderFrom(std::getenv(cachePathVariable));
}

std::string foundTimesPath(const std::string& folder)
{
    return inFolder(folder, foundTimesFileName);
}

std::string foundDriverGhostPath(const std::string& folder, const std::string& tag)
{
    return inFolder(folder, "driver-ghost-" + tag + ".txt");
}

} // namespace tolvenkix
