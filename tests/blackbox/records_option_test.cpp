// `tolvenkix --records` through the built game, with no display: one line per usable circuit from
// the working folder's tables and found authors' times, skipped circuit files told on standard error only.

#include "running_game.hpp"

#include "circuit.hpp"
#include "found_times.hpp"
#include "medals.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace tolvenkix::testing;

TEST(Records, OneLinePerCircuitWithoutADisplay)
{
    const TemporaryFolder folder;
    const std::filesystem::path circuits = folder.path() / tolvenkix::circuitFolder;
    std::filesystem::create_directory(circuits);
    writeFile(circuits / "a_loop.txt", smallLoopCircuit("First Loop"));
    writeFile(circuits / "b_loop.txt", smallLoopCircuit("Second Loop"));
    writeFile(circuits / "c_loop.txt", smallLoopCircuit("Third Loop"));
    writeFile(circuits / "broken.txt", "not a circuit\n");
    // The built-in circuit's best lap exactly at its author's time earns the author medal.
    const std::uint32_t authorMs = tolvenkix::builtInCircuit().authorMs.value();
    writeFile(folder.path() / "high_scores.txt", std::to_string(100000 - authorMs) + "\n30000\n");
    writeFile(folder.path() / "high_scores-a_loop.txt", "70000\n65000\n");
    writeFile(folder.path() / "high_scores-b_loop.txt", "70000\nlap\n");
    // The third loop's author's time, as a game's driver found it; read from the store, never searched.
    const std::string thirdTag = tolvenkix::circuitTag(*tolvenkix::readCircuit(smallLoopCircuit("Third Loop")).circuit);
    writeFile(folder.path() / tolvenkix::foundTimesFileName,
              tolvenkix::foundTimesText({{thirdTag, 3640, "Third Loop"}}));

    const HeadlessRun run = runWithoutDisplay(folder.path(), {"--records"});
    ASSERT_TRUE(run.status.has_value()) << "still running";
    EXPECT_EQ(*run.status, ExitStatus::exitedWith(0));
    EXPECT_EQ(run.out, "Home circuit: best " + tolvenkix::secondsText(authorMs) + ", author; author " +
                           tolvenkix::secondsText(authorMs) +
                           "\n"
                           "First Loop: best 30.000 s; no author's time\n"
                           "Second Loop: no best yet; no author's time - high_scores-b_loop.txt holds "
                           "something that is not a score\n"
                           "Third Loop: no best yet; author 3.640 s\n");
    EXPECT_EQ(run.err.rfind("circuits/broken.txt:1:1: ", 0), 0u) << run.err;
    EXPECT_EQ(readFile(folder.path() / "high_scores-b_loop.txt"), "70000\nlap\n") << "the records changed a table";
}

} // namespace
