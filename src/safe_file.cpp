#include "safe_file.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <ostream>
#include <thread>
#include <utility>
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
constexpr const char* messagePrefix = "tolvenkix: ";
constexpr std::uintmax_t kilobyte = 1024;

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

class FileErrorCategory : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "tolvenkix file"; }
    [[nodiscard]] std::string message(int) const override { return "not a regular file"; }
};

// "64 KB" rather than "65536 bytes" where the bound is a round size.
std::string sizeText(std::uintmax_t bytes)
{
    if (bytes >= kilobyte * kilobyte && bytes % (kilobyte * kilobyte) == 0)
        return std::to_string(bytes / (kilobyte * kilobyte)) + " MB";
    if (bytes >= kilobyte && bytes % kilobyte == 0)
        return std::to_string(bytes / kilobyte) + " KB";
    return std::to_string(bytes) + " bytes";
}

GuardedRead refused(FileRefusal refusal, std::string reason)
{
    GuardedRead result;
    result.refusal = refusal;
    result.reason = std::move(reason);
    return result;
}

// What stands at the path as a file to replace: a folder cannot be, anything else but a regular
// file must not be (a FIFO or a device would be swapped for a file). Nothing there is no fault.
std::error_code whyNotReplaceable(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? std::error_code() : lastError();
    if (S_ISDIR(info.st_mode))
        return std::make_error_code(std::errc::is_a_directory);
    if (!S_ISREG(info.st_mode))
        return notARegularFile();
    return {};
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

// The old file is only replaced where it could also have been rewritten in place: no error when it
// can, or is not there, else the reason.
std::error_code whyNotWritable(const std::string& path)
{
    if (const std::error_code notReplaceable = whyNotReplaceable(path))
        return notReplaceable;
    // Non-blocking, and checked again on the open file, for one put in place since.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? std::error_code() : lastError();
    struct stat info {};
    std::error_code reason;
    if (::fstat(fd, &info) != 0)
        reason = lastError();
    else if (!S_ISREG(info.st_mode))
        reason = notARegularFile();
    ::close(fd);
    return reason;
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

std::error_code notARegularFile()
{
    static const FileErrorCategory category;
    return {1, category};
}

GuardedRead readFileGuarded(const std::string& path, std::uintmax_t maxBytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return refused(FileRefusal::missing, "there is no such file");
        return refused(FileRefusal::unreadable, "it cannot be read: " + lastError().message());
    }
    const auto closeAndRefuse = [fd](FileRefusal refusal, std::string reason) {
        ::close(fd);
        return refused(refusal, std::move(reason));
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return closeAndRefuse(FileRefusal::unreadable, "it cannot be read: " + lastError().message());
    // A FIFO or a device would block or never end; a folder holds no file's text.
    if (!S_ISREG(info.st_mode))
        return closeAndRefuse(FileRefusal::notRegular, notARegularFile().message());
    const std::string tooLarge = "the file is larger than " + sizeText(maxBytes);
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return closeAndRefuse(FileRefusal::tooLarge, tooLarge);

    GuardedRead result;
    // One byte past the bound is room enough to see that the file has grown beyond it.
    const std::size_t limit =
        static_cast<std::size_t>(std::min<std::uintmax_t>(maxBytes, std::numeric_limits<std::size_t>::max() - 1)) + 1;
    result.bytes.resize(std::min(limit, static_cast<std::size_t>(info.st_size) + 1));
    std::size_t filled = 0;
    for (;;) {
        if (filled == result.bytes.size()) {
            if (filled == limit)
                return closeAndRefuse(FileRefusal::tooLarge, tooLarge);
            result.bytes.resize(std::min(limit, filled + copyChunkBytes));
        }
        const ssize_t n = ::read(fd, result.bytes.data() + filled, result.bytes.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return closeAndRefuse(FileRefusal::unreadable, "it cannot be read: " + lastError().message());
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    result.bytes.resize(filled);
    return result;
}

bool replaceFileWhole(const std::string& requestedPath, const std::string& text, std::error_code& reason)
{
    reason.clear();
    const std::string path = whereItLives(requestedPath);
    if (const std::error_code notWritable = whyNotWritable(path)) {
        reason = notWritable;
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
    const int source = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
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
        reason = S_ISDIR(info.st_mode) ? std::make_error_code(std::errc::is_a_directory) : notARegularFile();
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

StoreOutcome storeFileWhole(const std::string& path, const std::string& text, bool keepFileFirst,
                            const StoreMessages& names, std::ostream& messages)
{
    std::error_code reason = whyNotReplaceable(whereItLives(path));
    if (reason == notARegularFile()) {
        messages << messagePrefix << names.what << " not read from or saved to " << path << ": " << reason.message()
                 << '\n'
                 << std::flush;
        return {false, reason.message()};
    }
    if (!reason && keepFileFirst) {
        const std::string copy = keepDamagedFile(path, reason);
        if (copy.empty()) {
            messages << messagePrefix << names.what << " not saved to " << path << ": " << names.noCopy << ": "
                     << reason.message() << '\n'
                     << std::flush;
            return {false, reason.message()};
        }
        messages << messagePrefix << path << names.keptAs << copy << '\n' << std::flush;
    }
    if (!reason && replaceFileWhole(path, text, reason))
        return {true, {}};
    messages << messagePrefix << names.what << " not saved to " << path << ": " << reason.message() << '\n'
             << std::flush;
    return {false, reason.message()};
}

FolderLock::FolderLock(const std::string& path, std::chrono::milliseconds longestWait)
{
    lock({path}, longestWait);
}

FolderLock::FolderLock(std::initializer_list<std::string> paths, std::chrono::milliseconds longestWait)
{
    lock(paths, longestWait);
}

void FolderLock::lock(const std::vector<std::string>& paths, std::chrono::milliseconds longestWait)
{
    struct Folder {
        dev_t device;
        ino_t inode;
        int fd;
    };
    std::vector<Folder> opened;
    bool allOpened = true;
    for (const std::string& path : paths) {
        const int fd = ::open(folderOf(whereItLives(path)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0) {
            allOpened = false;
            if (fd >= 0)
                ::close(fd);
            continue;
        }
        const bool seen = std::any_of(opened.begin(), opened.end(), [&](const Folder& folder) {
            return folder.device == info.st_dev && folder.inode == info.st_ino;
        });
        if (seen)
            ::close(fd);
        else
            opened.push_back({info.st_dev, info.st_ino, fd});
    }
    std::sort(opened.begin(), opened.end(), [](const Folder& a, const Folder& b) {
        return std::pair(a.device, a.inode) < std::pair(b.device, b.inode);
    });

    allHeld = allOpened;
    const auto giveUp = std::chrono::steady_clock::now() + longestWait;
    for (const Folder& folder : opened) {
        bool locked = false;
        for (;;) {
            locked = ::flock(folder.fd, LOCK_EX | LOCK_NB) == 0;
            if (locked || (errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= giveUp)
                break;
            std::this_thread::sleep_for(lockRetryPause);
        }
        if (locked) {
            folders.push_back(folder.fd);
        } else {
            allHeld = false;
            ::close(folder.fd);
        }
    }
}

FolderLock::~FolderLock()
{
    // Closing the only descriptor of an open folder releases its lock.
    for (const int folder : folders)
        ::close(folder);
}

} // namespace tolvenkix
