#pragma once

#include <chrono>
#include <string>
#include <system_error>

namespace tolvenkix {

// About a second: long enough for other games' updates, short enough not to stall the frame loop.
inline constexpr std::chrono::milliseconds folderLockWait{1000};

// Replaces the file with the text in one step (a private file beside it, synced, renamed over it,
// the folder synced), so a crash or a full disk never leaves it half written. A linked file is
// replaced where it really lives and the link stays a link; a file that is there but not writable
// is left alone. False when nothing was replaced, with the reason.
bool replaceFileWhole(const std::string& path, const std::string& text, std::error_code& reason);

// Copies the file's exact bytes into a new file beside it (where a linked file really lives):
// PATH.corrupt, or PATH.corrupt.2, .3 and on when that name is taken, so no earlier copy is ever
// overwritten. Returns the copy's path; empty, with the reason, when no whole copy could be made,
// and then nothing is left behind.
[[nodiscard]] std::string keepDamagedFile(const std::string& path, std::error_code& reason);

// An exclusive flock on the folder a file lives in, held for the life of the object, so that games
// updating files there at once do it one after the other. The folder, not the file: a save
// replaces the file's inode, and a game waiting on the old one would hold a lock nobody else asks
// for. Gives up after `longestWait`, and the update then runs unlocked.
class FolderLock {
public:
    explicit FolderLock(const std::string& path, std::chrono::milliseconds longestWait = folderLockWait);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    [[nodiscard]] bool held() const { return folder >= 0; }

private:
    int folder = -1;
};

} // namespace tolvenkix
