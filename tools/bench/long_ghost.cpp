// Writes the ghost of a long lap for the built-in circuit: ten minutes of frames circling the start,
// so that the ghost car is in view, and drawn, in every frame of the benchmark.
// Usage: tolvenkix_bench_ghost FILE

#include "car_tuning.hpp"
#include "fingerprint.hpp"
#include "ghost.hpp"
#include "race_rules.hpp"
#include "track_map.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

constexpr std::uint32_t lapMs = 600000;
constexpr std::uint32_t frameMs = 30;
constexpr float circleRadius = 150.0f;
constexpr double circleSeconds = 8.0;
constexpr double pi = 3.14159265358979323846;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tolvenkix_bench_ghost FILE\n");
        return 2;
    }
    tolvenkix::Ghost ghost;
    ghost.circuit = tolvenkix::fingerprint(tolvenkix::trackPicture());
    ghost.points = 0;
    ghost.lapMs = lapMs;
    const std::size_t markCount = tolvenkix::lapRoute.size();
    for (std::size_t i = 0; i < markCount; ++i)
        ghost.marks.push_back({tolvenkix::lapRoute[i], static_cast<std::uint32_t>(lapMs / (markCount - 1) * i)});
    ghost.marks.back().lapMs = lapMs;
    for (std::uint32_t ms = 0; ms <= lapMs; ms += frameMs) {
        const double angle = 2.0 * pi * (static_cast<double>(ms) / 1000.0) / circleSeconds;
        const auto degrees = static_cast<float>(std::fmod(angle * 180.0 / pi + 90.0, 360.0));
        ghost.path.push_back({ms, tolvenkix::carStartX + circleRadius * static_cast<float>(std::cos(angle)),
                              tolvenkix::carStartY + circleRadius * static_cast<float>(std::sin(angle)), degrees});
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << tolvenkix::ghostText(ghost);
    return out ? 0 : 1;
}
