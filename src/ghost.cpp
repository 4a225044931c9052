/*
 * Records, replays and stores the path of a lap. Samples build up in a Ghost during the lap, and
 * ghostPoseAt turns a time into a pose between two of them. For storage, ghostText writes the
 * lines that parseGhost reads back in the same fixed order, so a change to one needs a matching
 * change to the other. A text that breaks a rule is refused whole with a reason, which gives
 * ghostPoseAt the time order its search relies on.
 */
#include "ghost.hpp"

#include "safe_file.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tolvenkix {
namespace {

const StoreMessages ghostMessages{"ghost", " is kept as ", "no copy of the ghost file there could be kept"};
constexpr float fullTurn = 360.0f;
constexpr float halfTurn = 180.0f;

template <typename Number> void appendNumber(std::string& out, Number value)
{
    // Room for any 32-bit or 64-bit integer and for a float in its shortest form, so the error
    // code is not checked.
    char digits[32];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr);
}

// The text read a line at a time, each line cut into fields at single spaces.
class Lines {
public:
    // Only views are kept, here and in the fields handed out, so the text must outlive both.
    explicit Lines(std::string_view text_) : text(text_) {}

    // The next line's fields; false when the text is over or its last line has no line feed.
    bool next(std::vector<std::string_view>& fields)
    {
        fields.clear();
        const std::size_t end = text.find('\n', at);
        // The position stays put here, so a last line without its line feed also keeps over()
        // false.
        if (end == std::string_view::npos)
            return false;
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        std::size_t from = 0;
        for (;;) {
            const std::size_t space = line.find(' ', from);
            // "12 3.5" gives "12", then "3.5". Two spaces in a row give an empty field between
            // them, which fails the callers' field counts.
            fields.push_back(line.substr(from, space == std::string_view::npos ? space : space - from));
            if (space == std::string_view::npos)
                return true;
            from = space + 1;
        }
    }

    [[nodiscard]] bool over() const { return at == text.size(); }

private:
    std::string_view text;
    std::size_t at = 0;
};

// A whole field as the number, with nothing before or after it.
template <typename Number> bool parseNumber(std::string_view field, Number& value)
{
    if (field.empty() || field.front() == '+')
        return false;
    const std::from_chars_result read = std::from_chars(field.data(), field.data() + field.size(), value);
    // "12x" stops before the x and "4294967296" overflows 32 bits; both are refused.
    return read.ec == std::errc() && read.ptr == field.data() + field.size();
}

bool parseCoordinate(std::string_view field, float& value)
{
    // from_chars accepts "inf" and "nan" as floats, hence the finite test.
    return parseNumber(field, value) && std::isfinite(value) && std::fabs(value) <= maxGhostCoordinate;
}

// "NAME VALUE" with a count or time in range.
bool parseNamed(const std::vector<std::string_view>& fields, std::string_view name, std::uint32_t highest,
                std::uint32_t& value)
{
    return fields.size() == 2 && fields[0] == name && parseNumber(fields[1], value) && value <= highest;
}

bool isLowerHex(std::string_view text)
{
    // all_of is true for an empty range, so emptiness is refused separately.
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<Ghost> rejected(std::string& problem, const char* why)
{
    problem = why;
    return std::nullopt;
}

} // namespace

void recordGhostSample(Ghost& lap, const GhostSample& sample)
{
    // The same limit bounds the count parseGhost accepts, so a full path can still be read back.
    if (lap.path.size() < maxGhostSamples)
        lap.path.push_back(sample);
}

std::optional<GhostSample> ghostPoseAt(const std::vector<GhostSample>& path, std::uint32_t lapMs)
{
    if (path.empty() || lapMs > path.back().lapMs)
        return std::nullopt;
    // Finds the first sample strictly later than lapMs; of several with equal times, the last
    // becomes a. The path must be in time order.
    const auto after = std::upper_bound(path.begin(), path.end(), lapMs,
                                        [](std::uint32_t ms, const GhostSample& sample) { return ms < sample.lapMs; });
    // Before the first sample's time the ghost waits at that sample.
    if (after == path.begin())
        return path.front();
    const GhostSample& a = *(after - 1);
    if (after == path.end())
        return a;
    const GhostSample& b = *after;
    // b comes later than the time and a not, so the span is never empty.
    const float share = static_cast<float>(lapMs - a.lapMs) / static_cast<float>(b.lapMs - a.lapMs);
    // The shorter way round, from -180 up to 180. From 350 to 10: -340 + 540 = 200, less 180 gives
    // 20; from 10 to 350: 880 wraps to 160, giving -20.
    float turn = std::fmod(b.rotation - a.rotation + fullTurn + halfTurn, fullTurn) - halfTurn;
    if (!std::isfinite(turn))
        turn = 0.0f;
    // Halfway from 350 to 10 this is 350 + 10 + 360 = 720, which wraps to 0. The added turn keeps
    // a backward step from going negative.
    float rotation = std::fmod(a.rotation + turn * share + fullTurn, fullTurn);
    // Written negated so that NaN is caught too.
    if (!(rotation >= 0.0f))
        rotation = a.rotation;
    return GhostSample{lapMs, a.x + (b.x - a.x) * share, a.y + (b.y - a.y) * share, rotation};
}

std::optional<Ghost> bestRecordedLap(const std::vector<Ghost>& laps)
{
    // max_element keeps the first of equal laps, so the earliest in the list wins a tie.
    const auto best =
        std::max_element(laps.begin(), laps.end(), [](const Ghost& a, const Ghost& b) { return a.points < b.points; });
    if (best == laps.end())
        return std::nullopt;
    return *best;
}

bool becomesGhost(const Ghost& lap, const std::optional<Ghost>& stored)
{
    // On equal points the stored ghost stays.
    return !stored || lap.points > stored->points;
}

std::string ghostText(const Ghost& ghost)
{
    std::string out;
    out.reserve(128 + ghost.marks.size() * 16 + ghost.path.size() * 40);
    out += ghostFormatLine;
    out += "\ncircuit " + ghost.circuit + "\npoints ";
    appendNumber(out, ghost.points);
    out += "\ntime ";
    appendNumber(out, ghost.lapMs);
    out += "\nmarks ";
    appendNumber(out, ghost.marks.size());
    out += '\n';
    for (const GhostMark& mark : ghost.marks) {
        appendNumber(out, mark.quadrant);
        out += ' ';
        appendNumber(out, mark.lapMs);
        out += '\n';
    }
    out += "path ";
    appendNumber(out, ghost.path.size());
    out += '\n';
    for (const GhostSample& sample : ghost.path) {
        appendNumber(out, sample.lapMs);
        // The shortest form of a float reads back as the same value, so saving loses no precision.
        for (const float value : {sample.x, sample.y, sample.rotation}) {
            out += ' ';
            appendNumber(out, value);
        }
        out += '\n';
    }
    return out;
}

std::optional<Ghost> parseGhost(std::string_view text, std::string& problem)
{
    problem.clear();
    Lines lines(text);
    std::vector<std::string_view> fields;
    // The name is tested apart from the version, so a ghost file of another version gets its own
    // reason.
    if (!lines.next(fields) || fields.size() != 2 || fields[0] != "tolvenkix-ghost")
        return rejected(problem, "not a ghost file");
    if (std::string_view(ghostFormatLine) != std::string(fields[0]) + " " + std::string(fields[1]))
        return rejected(problem, "a ghost file of another version");

    Ghost ghost;
    if (!lines.next(fields) || fields.size() != 2 || fields[0] != "circuit" || !isLowerHex(fields[1]))
        return rejected(problem, "no circuit line");
    ghost.circuit = std::string(fields[1]);
    std::uint32_t count = 0;
    if (!lines.next(fields) || !parseNamed(fields, "points", maxGhostPoints, ghost.points))
        return rejected(problem, "no lap points, or out of range");
    if (!lines.next(fields) || !parseNamed(fields, "time", maxGhostLapMs, ghost.lapMs))
        return rejected(problem, "no lap time, or out of range");

    // parseNamed has bounded the count before the reserve, so a damaged number cannot ask for huge
    // memory.
    if (!lines.next(fields) || !parseNamed(fields, "marks", maxGhostMarks, count) || count == 0)
        return rejected(problem, "no quadrant marks, or too many");
    ghost.marks.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        GhostMark mark;
        if (!lines.next(fields) || fields.size() != 2 || !parseNumber(fields[0], mark.quadrant) ||
            !parseNumber(fields[1], mark.lapMs))
            return rejected(problem, "a quadrant mark is damaged or missing");
        // Equal times may follow each other; only a step backwards is refused.
        if (mark.quadrant < 1 || mark.quadrant > 4 || mark.lapMs > ghost.lapMs ||
            (!ghost.marks.empty() && mark.lapMs < ghost.marks.back().lapMs))
            return rejected(problem, "a quadrant mark is out of range or out of order");
        ghost.marks.push_back(mark);
    }

    if (!lines.next(fields) || !parseNamed(fields, "path", maxGhostSamples, count) || count == 0)
        return rejected(problem, "no path, or too long a path");
    ghost.path.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        GhostSample sample;
        if (!lines.next(fields) || fields.size() != 4 || !parseNumber(fields[0], sample.lapMs) ||
            !parseCoordinate(fields[1], sample.x) || !parseCoordinate(fields[2], sample.y) ||
            !parseNumber(fields[3], sample.rotation))
            return rejected(problem, "a path sample is damaged or missing");
        // The negated range test also refuses a NaN rotation, which parseNumber lets through; 360
        // itself is accepted.
        if (sample.lapMs > ghost.lapMs || (!ghost.path.empty() && sample.lapMs < ghost.path.back().lapMs) ||
            !(sample.rotation >= 0.0f && sample.rotation <= fullTurn))
            return rejected(problem, "a path sample is out of range or out of order");
        ghost.path.push_back(sample);
    }
    if (!lines.over())
        return rejected(problem, "more after the path");
    return ghost;
}

GhostReading readGhostFile(const std::string& path, const std::string& circuit, const std::string& olderTag)
{
    GhostReading reading;
    const GuardedRead file = readFileGuarded(path, maxGhostFileBytes);
    if (file.refusal == FileRefusal::missing)
        return reading;
    // Set before the read is judged, so an unusable file is not taken for a missing one.
    reading.present = true;
    if (!file.read()) {
        reading.problem = file.reason;
        return reading;
    }
    reading.ghost = parseGhost(file.bytes, reading.problem);
    if (reading.ghost && reading.ghost->circuit != circuit &&
        (olderTag.empty() || reading.ghost->circuit != olderTag)) {
        // Dropping the ghost but setting the problem reports the file as present and unusable.
        reading.ghost.reset();
        reading.problem = "made on another circuit";
    }
    return reading;
}

StoreOutcome storeGhost(const std::string& path, const Ghost& ghost, bool keepFileFirst, std::ostream& messages)
{
    return storeFileWhole(path, ghostText(ghost), keepFileFirst, ghostMessages, messages);
}

} // namespace tolvenkix
