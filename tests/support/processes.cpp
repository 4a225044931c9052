/*
 * Starts, watches and reaps child processes, by fork and exec for programs and by fork alone for
 * functions. ChildProcess sends a program's streams to files, polls for its end and keeps the
 * decoded status, which runCommand combines with the text of those files. runLimited lowers the
 * child's rights before the work and gets its output back through a pipe. Set-up errors inside a
 * child can reach the parent only as exit statuses.
 */
#include "processes.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tolvenkix::testing {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds exitPollInterval(10);

// The statuses a child reports when its own set-up after fork failed, as a shell reports them.
constexpr int setUpFailedStatus = 126;
// waitForExit reports this as a normal exit, so a program that could not be started looks the same
// as one that itself exits with 127.
constexpr int execFailedStatus = 127;

std::filesystem::path logFile(const std::filesystem::path& folder, const std::filesystem::path& executable,
                              const char* stream)
{
    return folder / (executable.filename().string() + "-" + stream + ".log");
}

} // namespace

ExitStatus ExitStatus::exitedWith(int code)
{
    return {true, code};
}

ExitStatus ExitStatus::killedBy(int signalNumber)
{
    return {false, signalNumber};
}

ExitStatus ExitStatus::fromWaitStatus(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return exitedWith(WEXITSTATUS(waitStatus));
    if (WIFSIGNALED(waitStatus))
        return killedBy(WTERMSIG(waitStatus));
    throw std::logic_error("a stopped child has not ended");
}

std::string ExitStatus::describe() const
{
    if (normalExit)
        return "exited with status " + std::to_string(value);
    return "killed by signal " + std::to_string(value) + " (" + ::strsignal(value) + ")";
}

void PrintTo(const ExitStatus& status, std::ostream* out)
{
    *out << status.describe();
}

std::ostream& operator<<(std::ostream& out, const ExitStatus& status)
{
    return out << status.describe();
}

// A program that cannot be started does not make this throw; only a failed fork does. A relative
// log folder is resolved from the parent's directory, since the child opens its logs before chdir,
// but a relative executable from the working folder, since execv comes after.
ChildProcess::ChildProcess(const std::filesystem::path& workingFolder, const std::filesystem::path& executable,
                           const std::vector<std::string>& arguments, const std::filesystem::path& logFolder)
    : stdoutFile(logFile(logFolder.empty() ? workingFolder : logFolder, executable, "stdout")),
      stderrFile(logFile(logFolder.empty() ? workingFolder : logFolder, executable, "stderr"))
{
    // Everything the child needs is built before fork: after it, only async-signal-safe calls.
    const std::string program = executable.string();
    const std::string folder = workingFolder.string();
    const std::string outPath = stdoutFile.string();
    const std::string errPath = stderrFile.string();
    std::vector<std::string> argumentStorage{program};
    argumentStorage.insert(argumentStorage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers are taken only once the storage is complete, since a growing vector would move
    // its strings and leave them dangling.
    for (std::string& argument : argumentStorage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    childPid = ::fork();
    if (childPid < 0)
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
    if (childPid == 0) {
        const int input = ::open("/dev/null", O_RDONLY);
        const int output = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errors = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (input < 0 || output < 0 || errors < 0 || ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 ||
            ::dup2(errors, 2) < 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(setUpFailedStatus);
        ::execv(program.c_str(), argv.data());
        ::_exit(execFailedStatus);
    }
}

ChildProcess::~ChildProcess()
{
    // A stored status means the child is already reaped and its pid may belong to another process,
    // so it must not be signalled.
    if (childPid > 0 && !finalStatus) {
        ::kill(childPid, SIGKILL);
        int status = 0;
        while (::waitpid(childPid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

// Polls with WNOHANG and tests the deadline only after a poll, so a timeout of 0 still looks once.
// The status is kept because a child can be reaped just once: later calls return it without
// waitpid, which would fail with ECHILD.
std::optional<ExitStatus> ChildProcess::waitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!finalStatus) {
        int status = 0;
        const pid_t reaped = ::waitpid(childPid, &status, WNOHANG);
        if (reaped == childPid) {
            finalStatus = ExitStatus::fromWaitStatus(status);
            break;
        }
        if (reaped < 0 && errno != EINTR)
            throw std::runtime_error(std::string("waitpid failed: ") + std::strerror(errno));
        if (Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(exitPollInterval);
    }
    return finalStatus;
}

bool ChildProcess::isRunning()
{
    return !waitForExit(std::chrono::milliseconds(0)).has_value();
}

std::string ChildProcess::stdoutText() const
{
    return readFile(stdoutFile);
}

std::string ChildProcess::stderrText() const
{
    return readFile(stderrFile);
}

CommandResult runCommand(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                         std::chrono::milliseconds timeout)
{
    // Declared before the child so that it is destroyed after it: a program still running at the
    // timeout is killed before its log folder goes.
    const TemporaryFolder logs;
    ChildProcess child(std::filesystem::current_path(), executable, arguments, logs.path());
    CommandResult result;
    result.status = child.waitForExit(timeout);
    result.output = child.stdoutText() + child.stderrText();
    return result;
}

// Only the string and the exit code come back; other changes the work makes in memory stay in the
// child. The code must be 0 to 255 and not 126, which is read as a failed set-up.
std::optional<LimitedRun> runLimited(const ChildLimits& limits, const std::function<int(std::string& output)>& work)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (limits.unprivileged && ::geteuid() == 0) {
            // The user id goes last, because once root is given up the groups can no longer be
            // changed.
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobodyId) != 0 || ::setuid(nobodyId) != 0)
                ::_exit(setUpFailedStatus);
        }
        if (limits.fileSizeLimit) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{*limits.fileSizeLimit, *limits.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(setUpFailedStatus);
        }
        std::string output;
        const int code = work(output);
        if (::write(pipeEnds[1], output.data(), output.size()) != static_cast<ssize_t>(output.size()))
            ::_exit(setUpFailedStatus);
        ::_exit(code);
    }
    ::close(pipeEnds[1]);
    // Reads to end of file before waiting: output larger than the pipe holds would otherwise block
    // the child in write and the parent in waitpid. The end comes only because the parent has
    // closed its own write end.
    std::string output;
    char chunk[256];
    for (ssize_t n = 0; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        output.append(chunk, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    // A failed fork must be ruled out first, as waitpid with -1 would reap some other child.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) == setUpFailedStatus)
        return std::nullopt;
    return LimitedRun{WEXITSTATUS(status), std::move(output)};
}

ChildFolder::ChildFolder() : folder(top.path() / "child")
{
    // Mode 0711 lets other users pass through to the inner folder without listing the outer one.
    if (::chmod(top.path().c_str(), 0711) != 0 || !std::filesystem::create_directory(folder))
        throw std::runtime_error("cannot make a folder a child can reach in " + top.path().string());
}

// Runs before the top member removes the tree; that removal ignores errors, so a folder left
// unwritable could stay behind unnoticed.
ChildFolder::~ChildFolder()
{
    ::chmod(folder.c_str(), 0700);
}

void ChildFolder::giveToChild(const std::filesystem::path& path)
{
    if (::geteuid() == 0 && ::chown(path.c_str(), nobodyId, nobodyId) != 0)
        throw std::runtime_error("cannot give " + path.string() + " to nobody: " + std::strerror(errno));
}

} // namespace tolvenkix::testing
