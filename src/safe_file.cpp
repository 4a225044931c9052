#include "safe_file.hpp"

#include <cerrno>
#include <filesystem>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

namespace tolvenkix {
namespace {

constexpr const char* keptCopySuffix = ".corrupt";
// Names tried for a kept copy before giving up: far more damaged files than anyone keeps.
constexpr unsigned keptCopyNameLimit = 1000;
constexpr std::size_t copyChunkBytes = 65536;
constexpr std::chrono::milliseconds lockRetryPause{5};

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

// False with errno set; a write that makes no progress counts as an I/O error.
bool writeAll(int fd, const char* data, std::size_t size)
{
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// The old file is only replaced where it could also have been rewritten in place: 0 when it can,
// or is not there, else the reason.
int whyNotWritable(const std::string& path)
{
    // Non-blocking, so a FIFO with no reader at the path cannot hang the game.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return 0;
    }
    return errno == ENOENT ? 0 : errno;
}

// mkstemp makes the file private; keep the old file's mode, or give a new one the usual mode.
mode_t modeForReplacement(const std::string& path)
{
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0)
        return old.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A linked score file is updated where it really lives, and the link stays a link.
std::string whereItLives(const std::string& requestedPath)
{
    std::error_code unresolved;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(requestedPath, unresolved);
    return unresolved ? requestedPath : resolved.string();
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Creates the first free name of PATH.corrupt, PATH.corrupt.2, ...; -1 with errno set when none.
int createKeptCopy(const std::string& base, mode_t mode, std::string& name)
{
    for (unsigned number = 1; number <= keptCopyNameLimit; ++number) {
        name = base + keptCopySuffix + (number == 1 ? std::string() : "." + std::to_string(number));
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Everything from `source` into `target`, made durable; false with errno set.
bool copyWhole(int source, int target)
{
    std::vector<char> chunk(copyChunkBytes);
    for (;;) {
        const ssize_t n = ::read(source, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return ::fsync(target) == 0;
        if (!writeAll(target, chunk.data(), static_cast<std::size_t>(n)))
            return false;
    }
}

} // namespace

bool replaceFileWhole(const std::string& requestedPath, const std::string& text, std::error_code& reason)
{
    reason.clear();
    const std::string path = whereItLives(requestedPath);
    if (const int notWritable = whyNotWritable(path); notWritable != 0) {
        reason.assign(notWritable, std::generic_category());
        return false;
    }

    std::string temporaryPath = path + ".XXXXXX";
    const int fd = ::mkstemp(temporaryPath.data());
    if (fd < 0) {
        reason = lastError();
        return false;
    }
    if (::fchmod(fd, modeForReplacement(path)) != 0 || !writeAll(fd, text.data(), text.size()) || ::fsync(fd) != 0)
        reason = lastError();
    if (::close(fd) != 0 && !reason)
        reason = lastError();
    if (!reason && ::rename(temporaryPath.c_str(), path.c_str()) != 0)
        reason = lastError();
    if (reason) {
        ::unlink(temporaryPath.c_str());
        return false;
    }
    syncFolder(folderOf(path));
    return true;
}

std::string keepDamagedFile(const std::string& path, std::error_code& reason)
{
    reason.clear();
    const int source = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (source < 0) {
        reason = lastError();
        return {};
    }
    struct stat info {};
    if (::fstat(source, &info) != 0) {
        reason = lastError();
        ::close(source);
        return {};
    }
    // A device or a FIFO has no end to copy up to.
    if (!S_ISREG(info.st_mode)) {
        reason = std::make_error_code(std::errc::not_supported);
        ::close(source);
        return {};
    }

    std::error_code linkUnread;
    const bool linked = std::filesystem::is_symlink(path, linkUnread);
    std::string copy;
    const int target = createKeptCopy(linked ? whereItLives(path) : path, info.st_mode & 0777, copy);
    if (target < 0) {
        reason = lastError();
        ::close(source);
        return {};
    }
    if (!copyWhole(source, target))
        reason = lastError();
    if (::close(target) != 0 && !reason)
        reason = lastError();
    ::close(source);
    if (reason) {
        ::unlink(copy.c_str());
        return {};
    }
    syncFolder(folderOf(copy));
    return copy;
}

FolderLock::FolderLock(const std::string& path, std::chrono::milliseconds longestWait)
{
    const int fd = ::open(folderOf(whereItLives(path)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const auto giveUp = std::chrono::steady_clock::now() + longestWait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            folder = fd;
            return;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= giveUp)
            break;
        std::this_thread::sleep_for(lockRetryPause);
    }
    ::close(fd);
}

FolderLock::~FolderLock()
{
    // Closing the only descriptor of the open folder releases the lock.
    if (folder >= 0)
        ::close(folder);
}

} // namespace tolvenkix
