// The game's own options through the built executable, with no display: --help and --version
// answer at once, and an argument the game does not know gets the usage and status 2.

#include "running_game.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tolvenkix::testing;

TEST(CommandLine, HelpAndVersionAnswerWithoutADisplayAndAnUnknownOptionGetsTheUsage)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
        // Lines that begin the output, and lines it must hold.
        std::string stdoutStart;
        std::vector<std::string> stdoutLines;
        std::string stderrText;
    };
    const std::vector<std::string> optionLines = {"  --check FILE...", "  --records",
                                                  "  --drive [FILE] [--ghost GHOST]", "  -h, --help", "  --version"};
    const Case cases[] = {
        {{"--help"}, 0, "Usage: tolvenkix [OPTION]\n", optionLines, ""},
        {{"-h"}, 0, "Usage: tolvenkix [OPTION]\n", {"Keys:", "  Tab "}, ""},
        {{"--version"}, 0, std::string("tolvenkix ") + TOLVENKIX_EXPECTED_VERSION + "\n", {}, ""},
        {{"--frobnicate"}, 2, "", {}, "tolvenkix: unknown option '--frobnicate'\nUsage: tolvenkix [OPTION]\n"},
        {{"high_scores.txt"}, 2, "", {}, "tolvenkix: unknown option 'high_scores.txt'\nUsage: tolvenkix [OPTION]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const TemporaryFolder folder;
        const HeadlessRun run = runWithoutDisplay(folder.path(), c.arguments);
        ASSERT_TRUE(run.status.has_value()) << "still running";
        EXPECT_EQ(*run.status, ExitStatus::exitedWith(c.status));
        const std::string& out = run.out;
        EXPECT_EQ(out.substr(0, c.stdoutStart.size()), c.stdoutStart) << out;
        for (const std::string& line : c.stdoutLines)
            EXPECT_NE(out.find("\n" + line), std::string::npos) << line;
        const std::string& errors = run.err;
        EXPECT_EQ(errors.substr(0, c.stderrText.size()), c.stderrText) << errors;
        if (c.stderrText.empty()) {
            EXPECT_EQ(errors, "");
        }
        // The usage for a wrong option lists every option too.
        for (const std::string& line : c.status == 2 ? optionLines : std::vector<std::string>())
            EXPECT_NE(errors.find("\n" + line), std::string::npos) << line;
    }
}

} // namespace
