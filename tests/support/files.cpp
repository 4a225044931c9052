/*
 * Gives tests folders to work in, fills them with links to the assets, and reads, writes and
 * builds the text of the files they need. A TestFolder owns a TemporaryFolder and moves the whole
 * process into it, so two of them must nest, not overlap: each returns to the directory that was
 * current when it was made. Set-up and writing throw on failure, while the destructors swallow
 * errors.
 */
#include "files.hpp"

#include "circuit.hpp"
#include "ghost.hpp"
#include "media.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace tolvenkix::testing {
namespace {

// Nine digits always fit an int32, and lap points never need more.
constexpr std::size_t longestTableEntry = 9;

} // namespace

TemporaryFolder::TemporaryFolder()
{
    // mkdtemp replaces the six X's in place, so it needs a writable buffer; the folder it makes is
    // open to its owner only.
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvenkix-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    folder = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // Keeps a failed removal from throwing out of a destructor. Symbolic links are removed as
    // links, so the assets they point to stay.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TestFolder::TestFolder(bool withAssets) : previousWorkingDirectory(std::filesystem::current_path())
{
    // Linking comes before the change of directory: if it throws, ~TestFolder does not run, and
    // nothing would move the process back.
    if (withAssets)
        linkAssets(folder.path());
    std::filesystem::current_path(folder.path());
}

TestFolder::~TestFolder()
{
    // This body runs before the folder member is destroyed, so the process has left the folder by
    // the time it is deleted.
    std::error_code ignored;
    std::filesystem::current_path(previousWorkingDirectory, ignored);
}

std::filesystem::path assetsDirectory()
{
    return TOLVENKIX_ASSETS_DIR;
}

void linkAssets(const std::filesystem::path& folder)
{
    for (const char* name : {tolvenkix::fontFile, tolvenkix::musicFile})
        std::filesystem::create_symlink(assetsDirectory() / name, folder / name);
}

// Links entry by entry into a real folder, so files a test adds there stay out of the assets. A
// second call on the same folder throws, as create_symlink refuses an existing name.
void linkShippedCircuits(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder / tolvenkix::circuitFolder);
    for (const auto& entry : std::filesystem::directory_iterator(assetsDirectory() / tolvenkix::circuitFolder))
        std::filesystem::create_symlink(entry.path(), folder / tolvenkix::circuitFolder / entry.path().filename());
}

void linkDriverGhosts(const std::filesystem::path& folder)
{
    const std::filesystem::path ghosts = folder / tolvenkix::shippedDriverGhostFolder;
    std::filesystem::create_directories(ghosts);
    for (const auto& entry :
         std::filesystem::directory_iterator(assetsDirectory() / tolvenkix::shippedDriverGhostFolder))
        std::filesystem::create_symlink(entry.path(), ghosts / entry.path().filename());
}

std::string readFile(const std::filesystem::path& path)
{
    // Through rdbuf rather than istreambuf_iterator, whose inlined code GCC flags under -Wnull-dereference.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Flushing brings out write errors that the buffer would otherwise hide until the stream
    // closes; a failed open shows here too.
    if (!file.flush())
        throw std::runtime_error("cannot write " + path.string());
}

std::set<std::string> namesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::string tableText(const ScoreTable& table)
{
    std::string text;
    for (const std::int32_t entry : table)
        text += std::to_string(entry) + "\n";
    return text;
}

// Takes one line at a time: "120\n45\n" gives {120, 45}, while "120\n45" gives nothing, as its
// last line has no end. Empty text is a valid, empty table.
std::optional<ScoreTable> tableFromText(const std::string& text)
{
    ScoreTable table;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        const std::size_t end = text.find('\n', lineStart);
        if (end == std::string::npos)
            return std::nullopt;
        const std::string line = text.substr(lineStart, end - lineStart);
        // Keeps stol and the cast in range: the largest line, 999999999, is below the int32 limit
        // of 2147483647. Leading zeros pass, so "007" reads as 7.
        const bool isNumber = !line.empty() && line.size() <= longestTableEntry &&
                              std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!isNumber)
            return std::nullopt;
        table.push_back(static_cast<std::int32_t>(std::stol(line)));
        lineStart = end + 1;
    }
    return table;
}

std::string smallLoopCircuit(const std::string& name, const std::string& authorSeconds)
{
    return std::string(tolvenkix::circuitFormatLine) + "\nname: " + name +
           "\n"
           "start: 10 2\n"
           "facing: left\n"
           "split: 12 7\n"
           "route: 1 2 3 4 1\n" +
           (authorSeconds.empty() ? "" : "author: " + authorSeconds + "\n") +
           "---\n"
           "  --------------------  \n"
           " /                    \\ \n"
           "|                      |\n"
           "|                      |\n"
           "|     ------------     |\n"
           "|     |          |     |\n"
           "|     |          |     |\n"
           "|     |          |     |\n"
           "|     ------------     |\n"
           "|                      |\n"
           "|                      |\n"
           " \\                    / \n"
           "  --------------------  \n";
}

// Counting from 0, the gap at column 5 runs down rows 2 to 6, but row 7 is open only from column 7
// to 14. That lane therefore ends, while the one at column 14 leads on into row 7.
std::string deadEndCircuit()
{
    return std::string(tolvenkix::circuitFormatLine) + "\n"
                                                       "name: Dead End\n"
                                                       "start: 2 1\n"
                                                       "facing: right\n"
                                                       "split: 10 5\n"
                                                       "route: 1 2 3 4 1\n"
                                                       "---\n"
                                                       "||||||||||||||||||||\n"
                                                       "|                  |\n"
                                                       "||||| |||||||| |||||\n"
                                                       "||||| |||||||| |||||\n"
                                                       "||||| |||||||| |||||\n"
                                                       "||||| |||||||| |||||\n"
                                                       "||||| |||||||| |||||\n"
                                                       "|||||||        |||||\n"
                                                       "||||||||||||||||||||\n";
}

} // namespace tolvenkix::testing
