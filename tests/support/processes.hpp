#pragma once

// Child processes, without a display:
//   ExitStatus     how a child ended (exit code or signal); GoogleTest prints it in words
//   ChildProcess   a program started in a folder, its stdout and stderr kept in files; killed and reaped
//                  if still running when the object goes
//   runCommand     a short-lived program run to its end, with its output
//   runLimited     a function run in a forked child as `nobody` and/or under a file size limit
//   ChildFolder    a folder of its own in a temporary working folder, which such a child can reach
//   CapturedErrors what this process writes to std::cerr while the object lives

#include "files.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>

namespace tolvenkix::testing {

class ExitStatus {
public:
    [[nodiscard]] static ExitStatus exitedWith(int code);
    [[nodiscard]] static ExitStatus killedBy(int signal);
    // Decodes a status as waitpid reports it.
    [[nodiscard]] static ExitStatus fromWaitStatus(int waitStatus);

    [[nodiscard]] bool exitedNormally() const { return normalExit; }
    [[nodiscard]] int exitCode() const { return normalExit ? value : -1; }
    [[nodiscard]] int signal() const { return normalExit ? 0 : value; }
    [[nodiscard]] std::string describe() const;

    friend bool operator==(const ExitStatus& a, const ExitStatus& b)
    {
        return a.normalExit == b.normalExit && a.value == b.value;
    }
    friend bool operator!=(const ExitStatus& a, const ExitStatus& b) { return !(a == b); }

private:
    ExitStatus(bool exited, int codeOrSignal) : normalExit(exited), value(codeOrSignal) {}
    bool normalExit;
    int value;
};

// So that failures read "killed by signal 11 (Segmentation fault)".
void PrintTo(const ExitStatus& status, std::ostream* out);
std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

class ChildProcess {
public:
    // Starts at once, inheriting the environment (DISPLAY, ALSOFT_DRIVERS). The streams go to
    // "<program>-stdout.log" and "<program>-stderr.log" in the log folder, by default the working one,
    // so that they survive the child's death.
    ChildProcess(const std::filesystem::path& workingFolder, const std::filesystem::path& executable,
                 const std::vector<std::string>& arguments = {}, const std::filesystem::path& logFolder = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Empty when the child is still running after the timeout.
    std::optional<ExitStatus> waitForExit(std::chrono::milliseconds timeout);
    [[nodiscard]] bool isRunning();
    [[nodiscard]] pid_t pid() const { return childPid; }

    [[nodiscard]] std::string stdoutText() const;
    [[nodiscard]] std::string stderrText() const;
    [[nodiscard]] const std::filesystem::path& stdoutPath() const { return stdoutFile; }
    [[nodiscard]] const std::filesystem::path& stderrPath() const { return stderrFile; }

private:
    std::filesystem::path stdoutFile;
    std::filesystem::path stderrFile;
    pid_t childPid = -1;
    std::optional<ExitStatus> finalStatus;
};

struct CommandResult {
    // Empty when the program was still running at the timeout; it is killed then.
    std::optional<ExitStatus> status;
    // Its stdout, then its stderr.
    std::string output;
};

// Runs the program in the working directory, its output kept in a folder of its own.
CommandResult runCommand(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                         std::chrono::milliseconds timeout);

// The user and group ids of `nobody`, to whom files an unprivileged child is to work on are given.
inline constexpr unsigned nobodyId = 65534;

// What a forked child runs under, so that missing permissions (when the tests run as root) and a
// full disk are real: as `nobody`, and with a largest file size (writes beyond it fail, unsignalled).
struct ChildLimits {
    bool unprivileged = false;
    std::optional<rlim_t> fileSizeLimit;
};

struct LimitedRun {
    int exitCode;
    // What the function put into its output string.
    std::string output;
};

// Runs `work` in a forked child under the limits; the child exits with what it returns. Empty when
// the limits could not be set or the child did not exit normally.
std::optional<LimitedRun> runLimited(const ChildLimits& limits, const std::function<int(std::string& output)>& work);

// A folder of its own in a fresh working folder (without the assets) whose modes let `nobody` reach
// it; made writable again before it is removed, whatever the test left it as.
class ChildFolder {
public:
    ChildFolder();
    ~ChildFolder();
    ChildFolder(const ChildFolder&) = delete;
    ChildFolder& operator=(const ChildFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return folder; }

    // Makes a file or folder the child's when the tests run as root, so that only its modes stop it.
    static void giveToChild(const std::filesystem::path& path);

private:
    TestFolder top{false};
    std::filesystem::path folder;
};

// What this process writes to std::cerr while the object lives, kept from the terminal.
class CapturedErrors {
public:
    CapturedErrors() : kept(std::cerr.rdbuf(captured.rdbuf())) {}
    ~CapturedErrors() { std::cerr.rdbuf(kept); }
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;

    [[nodiscard]] std::string text() const { return captured.str(); }

private:
    std::ostringstream captured;
    std::streambuf* kept;
};

} // namespace tolvenkix::testing
