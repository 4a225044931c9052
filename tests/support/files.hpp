#pragma once

// Files for tests, without a display:
//   TemporaryFolder            a fresh folder that is removed, with all it holds, when the object goes
//   TestFolder                 a temporary folder that is also the working directory meanwhile, where the
//                              game finds its font and music linked in unless asked not to
//   assetsDirectory()          the repository's assets; linkAssets(folder) links the game's two in,
//                              linkShippedCircuits(folder) the shipped circuits into its circuits/
//   readFile / writeFile       a whole file as bytes; a file that cannot be read reads as ""
//   namesIn(folder)            the names a folder holds
//   tableText / tableFromText  the high-score table as the game saves it: one whole number a line
//   smallLoopCircuit(name)     a circuit file's text: a small loop the car starts on, facing left
//   deadEndCircuit()           one --check accepts but no car can lap
//   linkDriverGhosts(folder)   the driver's shipped ghosts into its driver_ghosts/, as the launcher links them

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvenkix::testing {

class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return folder; }

private:
    std::filesystem::path folder;
};

class TestFolder {
public:
    explicit TestFolder(bool withAssets = true);
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return folder.path(); }

private:
    std::filesystem::path previousWorkingDirectory;
    TemporaryFolder folder;
};

[[nodiscard]] std::filesystem::path assetsDirectory();
void linkAssets(const std::filesystem::path& folder);
void linkShippedCircuits(const std::filesystem::path& folder);
void linkDriverGhosts(const std::filesystem::path& folder);

[[nodiscard]] std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);
[[nodiscard]] std::set<std::string> namesIn(const std::filesystem::path& folder);

using ScoreTable = std::vector<std::int32_t>;

// Each entry in decimal, ended by a line feed.
[[nodiscard]] std::string tableText(const ScoreTable& table);
// The table back from such text, read strictly: empty when any line is other than one to nine digits
// ended by a line feed (a sign, white space, a letter, a blank line, no final line feed).
[[nodiscard]] std::optional<ScoreTable> tableFromText(const std::string& text);

// A loop of 24 columns by 13 rows round an infield, with the split inside the infield and the
// start on the top straight, so that the lap 1 2 3 4 1 can be driven; under the given name, and
// with this author's time in seconds when one is given (without, a game searches it in the background).
[[nodiscard]] std::string smallLoopCircuit(const std::string& name = "Square Loop",
                                           const std::string& authorSeconds = "");

// "Dead End": usable by --check's rules, as each step of the route has road across somewhere; but
// the lane down into quadrant 2 ends there, and the road into quadrant 3 is another one.
[[nodiscard]] std::string deadEndCircuit();

} // namespace tolvenkix::testing
