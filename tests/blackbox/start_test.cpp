// Starts of the built game on an X server that resets when its last client leaves, as Xvfb,
// xvfb-run and a bare X session do by default, with the processor busy.

#include "running_game.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tolvenkix::testing;
using Clock = std::chrono::steady_clock;

constexpr int startCount = 20;
constexpr std::chrono::milliseconds pollInterval(20);
constexpr std::chrono::seconds serverTimeout(30);

fs::path onPath(const std::string& program)
{
    std::istringstream folders(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder) / program;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    throw std::runtime_error(program + " is not on the PATH");
}

// This thread, and so every process it starts, on the one processor it is on now; put back after.
class OneProcessor {
public:
    OneProcessor()
    {
        if (::sched_getaffinity(0, sizeof kept, &kept) != 0)
            throw std::runtime_error("cannot read the processor affinity");
        const int processor = ::sched_getcpu();
        if (processor < 0)
            throw std::runtime_error("cannot tell the processor this thread is on");
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(static_cast<std::size_t>(processor), &one);
        if (::sched_setaffinity(0, sizeof one, &one) != 0)
            throw std::runtime_error("cannot set the processor affinity");
    }
    ~OneProcessor() { ::sched_setaffinity(0, sizeof kept, &kept); }
    OneProcessor(const OneProcessor&) = delete;
    OneProcessor& operator=(const OneProcessor&) = delete;

private:
    cpu_set_t kept{};
};

// A child that spins at normal priority for as long as the object lives.
class BusyProcessor {
public:
    BusyProcessor() : child(::fork())
    {
        if (child < 0)
            throw std::runtime_error("fork failed");
        if (child == 0) {
            for (volatile unsigned long turns = 0;; turns = turns + 1) {
            }
        }
    }
    ~BusyProcessor()
    {
        ::kill(child, SIGKILL);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    BusyProcessor(const BusyProcessor&) = delete;
    BusyProcessor& operator=(const BusyProcessor&) = delete;

private:
    pid_t child;
};

// A fresh Xvfb without -noreset: when its last client leaves, it resets. It logs each client's
// coming and going (-audit 4), so the test can tell the game's connections without one of its own.
class ResettingServer {
public:
    explicit ResettingServer(const fs::path& logFolder)
        : server(logFolder, onPath("Xvfb"),
                 {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-audit", "4"}, logFolder)
    {
        // -displayfd: the server picks a free display and writes its number once it takes clients.
        const auto deadline = Clock::now() + serverTimeout;
        while (server.isRunning() && Clock::now() < deadline) {
            const std::string number = server.stdoutText();
            if (!number.empty() && number.back() == '\n') {
                name = ":" + number.substr(0, number.size() - 1);
                return;
            }
            std::this_thread::sleep_for(pollInterval);
        }
        throw std::runtime_error("Xvfb did not start: " + server.stderrText());
    }
    ~ResettingServer()
    {
        ::kill(server.pid(), SIGTERM);
        (void)server.waitForExit(serverTimeout);
    }
    ResettingServer(const ResettingServer&) = delete;
    ResettingServer& operator=(const ResettingServer&) = delete;

    [[nodiscard]] const std::string& display() const { return name; }

    // How many connections the process has opened so far.
    [[nodiscard]] long connectionsOf(pid_t process) const
    {
        std::istringstream log(server.stderrText());
        const std::string byProcess = " pid=" + std::to_string(process) + " ";
        long count = 0;
        for (std::string line; std::getline(log, line);)
            count += line.find("connected from") != std::string::npos && line.find(byProcess) != std::string::npos;
        return count;
    }

private:
    ChildProcess server;
    std::string name;
};

// The game's standard error, quoted, for a failure's message.
std::string toldByGame(const GameProcess& game)
{
    return "stderr: \"" + game.stderrText() + "\"";
}

// One start on a fresh server: the window shows, and the close request ends the game with status 0.
void startShowAndClose(const TestFolder& folder)
{
    const TemporaryFolder logs;
    const ResettingServer server(logs.path());
    ::setenv("DISPLAY", server.display().c_str(), 1);
    GameProcess game(folder.path());

    // The test's own connection would keep the server from resetting, so it connects only once the
    // game has made its second one (the check's and the window's), or the game has ended.
    const auto deadline = Clock::now() + windowTimeout;
    while (server.connectionsOf(game.pid()) < 2 && game.isRunning() && Clock::now() < deadline)
        std::this_thread::sleep_for(pollInterval);
    ASSERT_TRUE(game.isRunning()) << "the game " << game.waitForExit(0ms)->describe() << " before its window showed; "
                                  << toldByGame(game);
    ASSERT_GE(server.connectionsOf(game.pid()), 2)
        << "the game made no second connection within " << windowTimeout.count() << " s";

    X11Session x11;
    const std::optional<WindowId> window = x11.waitForWindow(gameWindowTitle, windowTimeout);
    ASSERT_TRUE(window.has_value()) << "no drawn window; " << toldByGame(game);
    x11.requestClose(*window);
    const std::optional<ExitStatus> status = game.waitForExit(exitTimeout);
    ASSERT_TRUE(status.has_value()) << "still running after the close request";
    EXPECT_EQ(*status, ExitStatus::exitedWith(0)) << toldByGame(game);
}

int failuresSoFar()
{
    const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failures = 0;
    for (int i = 0; i < result.total_part_count(); ++i)
        failures += result.GetTestPartResult(i).failed();
    return failures;
}

// Every start shows its window and closes cleanly: none is lost to the server resetting between the
// game's check of the display and its window's connection. All starts are tried, and counted.
TEST(StartOnResettingServer, EveryStartShowsItsWindow)
{
    const char* const testDisplay = std::getenv("DISPLAY");
    const std::string kept = testDisplay != nullptr ? testDisplay : "";
    const OneProcessor pinned;
    const BusyProcessor busy;
    const TestFolder folder;
    int failedStarts = 0;
    for (int start = 1; start <= startCount; ++start) {
        SCOPED_TRACE("start " + std::to_string(start) + " of " + std::to_string(startCount));
        const int before = failuresSoFar();
        startShowAndClose(folder);
        failedStarts += failuresSoFar() > before;
    }
    ::setenv("DISPLAY", kept.c_str(), 1);
    EXPECT_EQ(failedStarts, 0) << failedStarts << " of " << startCount << " starts failed";
}

} // namespace
