#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <system_error>
#include <vector>

namespace tolvenkix {

// About a second: long enough for other games' updates, short enough not to stall the frame loop.
inline constexpr std::chrono::milliseconds folderLockWait{1000};

// Why a guarded read gave no bytes.
enum class FileRefusal { none, missing, notRegular, tooLarge, unreadable };

// A whole file, or why not: `reason` is short, for the one line that file's messages use.
struct GuardedRead {
    FileRefusal refusal = FileRefusal::none;
    std::string bytes;
    std::string reason;

    [[nodiscard]] bool read() const { return refusal == FileRefusal::none; }
};

// Reads a whole regular file of at most `maxBytes` without ever waiting on what stands at the
// path: it is opened non-blocking and checked on the open descriptor, so a FIFO, a device or a
// folder is refused at once, and one that grows past the bound while it is read is refused too.
// Nothing there, a dangling link included, is `missing`.
[[nodiscard]] GuardedRead readFileGuarded(const std::string& path, std::uintmax_t maxBytes);

// The reason given when something other than a regular file stands where one is read or written.
[[nodiscard]] std::error_code notARegularFile();

// Replaces the file with the text in one step (a private file beside it, synced, renamed over it,
// the folder synced), so a crash or a full disk never leaves it half written. A linked file is
// replaced where it really lives and the link stays a link; a file that is there but not writable
// is left alone. False when nothing was replaced, with the reason.
bool replaceFileWhole(const std::string& path, const std::string& text, std::error_code& reason);

// How one kind of file names itself in storeFileWhole's lines.
struct StoreMessages {
    // Before " not saved to PATH": "high scores".
    const char* what;
    // Between the file and its copy: " is kept as ".
    const char* keptAs;
    // Why it was not saved when no copy could be kept, before the reason.
    const char* noCopy;
};

// What a store did: the text saved, or the short reason it was not ("Permission denied", "not a
// regular file"), as its line ends with it, for the player to be told on screen too.
struct StoreOutcome {
    bool saved = false;
    std::string reason;

    explicit operator bool() const { return saved; }
};

// The one way the game stores a file it keeps: nothing is ever written over what is not a regular
// file; a file to keep is kept first (keepDamagedFile), and left as it is when it cannot be; then
// the text replaces it (replaceFileWhole). One line on `messages` for a kept copy and one for a
// text not saved. Not saved, with the reason, when the text was not saved.
StoreOutcome storeFileWhole(const std::string& path, const std::string& text, bool keepFileFirst,
                            const StoreMessages& names, std::ostream& messages);

// Copies the file's exact bytes into a new file beside it (where a linked file really lives):
// PATH.corrupt, or PATH.corrupt.2, .3 and on when that name is taken, so no earlier copy is ever
// overwritten. Returns the copy's path; empty, with the reason, when no whole copy could be made,
// and then nothing is left behind.
[[nodiscard]] std::string keepDamagedFile(const std::string& path, std::error_code& reason);

// An exclusive flock on the folder each file really lives in (a linked file's, not the link's),
// held for the life of the object, so that games updating files there at once do it one after the
// other. The folder, not the file: a save replaces the file's inode, and a game waiting on the old
// one would hold a lock nobody else asks for. Files in one folder take its lock once, and folders
// are locked in one order, so two games never wait on each other. Gives up after `longestWait`,
// and the update then runs with what it holds.
class FolderLock {
public:
    explicit FolderLock(const std::string& path, std::chrono::milliseconds longestWait = folderLockWait);
    FolderLock(std::initializer_list<std::string> paths, std::chrono::milliseconds longestWait = folderLockWait);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Every folder's lock is held.
    [[nodiscard]] bool held() const { return allHeld; }

private:
    void lock(const std::vector<std::string>& paths, std::chrono::milliseconds longestWait);

    std::vector<int> folders;
    bool allHeld = false;
};

} // namespace tolvenkix
