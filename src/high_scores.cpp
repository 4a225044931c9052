#include "high_scores.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <istream>
#include <ostream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

namespace tolvenkix {
namespace {

bool writeAll(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// The old file is only replaced where it could also have been rewritten in place.
bool existingFileIsWritable(const std::string& path)
{
    // Non-blocking, so a FIFO with no reader at the path cannot hang the game.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno == ENOENT;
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

} // namespace

std::vector<std::int32_t> readHighScores(std::istream& in)
{
    std::vector<std::int32_t> table;
    std::int32_t value = 0;
    while (in >> value)
        table.push_back(value);
    return table;
}

bool writeHighScoreLines(std::ostream& out, const std::vector<std::int32_t>& table)
{
    for (const std::int32_t entry : table)
        out << entry << '\n' << std::flush;
    return static_cast<bool>(out);
}

std::vector<std::int32_t> offerBestLap(std::vector<std::int32_t> table, std::int32_t bestLap)
{
    if (table.size() < highScoreTableSize || table.back() < bestLap)
        table.push_back(bestLap);
    std::sort(table.begin(), table.end(), std::greater<>());
    if (table.size() > highScoreTableSize)
        table.pop_back();
    return table;
}

bool saveHighScores(const std::string& requestedPath, const std::vector<std::int32_t>& table)
{
    // A linked score file is updated where it really lives, and the link stays a link.
    std::error_code unresolved;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(requestedPath, unresolved);
    const std::string path = unresolved ? requestedPath : resolved.string();
    if (!existingFileIsWritable(path))
        return false;

    std::ostringstream lines;
    writeHighScoreLines(lines, table);
    const std::string text = lines.str();

    std::string temporaryPath = path + ".XXXXXX";
    const int fd = ::mkstemp(temporaryPath.data());
    if (fd < 0)
        return false;
    bool saved = ::fchmod(fd, modeForReplacement(path)) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    saved = (::close(fd) == 0) && saved;
    saved = saved && ::rename(temporaryPath.c_str(), path.c_str()) == 0;
    if (!saved) {
        ::unlink(temporaryPath.c_str());
        return false;
    }
    syncFolder(folderOf(path));
    return true;
}

} // namespace tolvenkix
