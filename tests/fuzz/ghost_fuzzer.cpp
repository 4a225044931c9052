// libFuzzer target: arbitrary bytes as a ghost file, read as text and from a file on disk.
// What is accepted is written again and must read back as the same ghost, in the same text; the
// first byte also picks a time at which the ghost's pose must stand within its path's bounds.

#include "ghost.hpp"
#include "scratch_folder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// Set once before the first input and shared by all runs; each input overwrites the same file.
std::filesystem::path readFolder;
std::string readPath;
// Only a ghost that names this circuit is expected back from the file; one of another circuit is
// still tested as text.
const std::string circuit = "0123456789abcdef";

// Aborting is what makes libFuzzer report the input as a crash and save it.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "ghost_fuzzer: %s\n", what);
    std::abort();
}

void check(bool condition, const char* what)
{
    if (!condition)
        fail(what);
}

// Compares without tolerance, so the written form has to carry every value through exactly. A NaN
// would differ even from itself.
bool sameSample(const tolvenkix::GhostSample& a, const tolvenkix::GhostSample& b)
{
    return a.lapMs == b.lapMs && a.x == b.x && a.y == b.y && a.rotation == b.rotation;
}

// The four-iterator form of std::equal compares lengths too, so a missing last mark or sample
// counts as a difference.
bool sameGhost(const tolvenkix::Ghost& a, const tolvenkix::Ghost& b)
{
    return a.circuit == b.circuit && a.points == b.points && a.lapMs == b.lapMs &&
           std::equal(a.marks.begin(), a.marks.end(), b.marks.begin(), b.marks.end(),
                      [](const auto& m, const auto& n) { return m.quadrant == n.quadrant && m.lapMs == n.lapMs; }) &&
           std::equal(a.path.begin(), a.path.end(), b.path.begin(), b.path.end(), sameSample);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    readFolder = tolvenkix::fuzzing::makeScratchFolder("tolvenkix-ghost-fuzz");
    if (readFolder.empty())
        fail("cannot create a folder to read from");
    readPath = (readFolder / tolvenkix::ghostFileName).string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const std::optional<tolvenkix::Ghost> ghost = tolvenkix::parseGhost(bytes, problem);
    check(ghost.has_value() == problem.empty(), "a reading without a ghost must say why, and only then");

    {
        // Truncating removes the rest of a longer earlier input, and the block closes the file,
        // flushing it, before it is read back.
        std::ofstream file(readPath, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        check(static_cast<bool>(file), "cannot write the input to disk");
    }
    const tolvenkix::GhostReading reading = tolvenkix::readGhostFile(readPath, circuit);
    check(reading.present, "a file that is there reads as absent");
    const bool ofThisCircuit = ghost && ghost->circuit == circuit;
    // This must come before the comparison below, which dereferences both ghosts: a ghost from the
    // file implies one from the text.
    check(reading.ghost.has_value() == ofThisCircuit, "the file reads otherwise than its text");
    check(reading.ghost.has_value() == reading.problem.empty(), "the file's reading must say why it is not used");
    if (reading.ghost)
        check(sameGhost(*reading.ghost, *ghost), "the file reads as another ghost than its text");

    if (!ghost)
        return 0;
    const std::string written = tolvenkix::ghostText(*ghost);
    const std::optional<tolvenkix::Ghost> again = tolvenkix::parseGhost(written, problem);
    check(again.has_value(), "a ghost as written does not read back");
    check(sameGhost(*again, *ghost), "a ghost as written reads back otherwise");
    check(tolvenkix::ghostText(*again) == written, "writing is not stable");

    // Scales the first byte over the lap: 0 gives the start, 255 the full lap time, and 128 of a
    // 60000 ms lap gives 30117. The product is taken in 64 bits so that it cannot wrap, and the
    // size test keeps an empty input from being indexed.
    const auto at = static_cast<std::uint32_t>(size == 0 ? 0 : std::uint64_t{data[0]} * ghost->lapMs / 255u);
    const std::optional<tolvenkix::GhostSample> pose = tolvenkix::ghostPoseAt(ghost->path, at);
    // The path may end before the lap time does, so the chosen moment can fall after its last
    // sample. Taking that sample requires an accepted ghost to have a path that is not empty.
    if (at <= ghost->path.back().lapMs) {
        check(pose.has_value(), "no pose within the path's time");
        check(std::isfinite(pose->x) && std::isfinite(pose->y) && pose->rotation >= 0.0f && pose->rotation <= 360.0f,
              "a pose out of range");
    } else {
        check(!pose, "a pose after the path's end");
    }
    return 0;
}
