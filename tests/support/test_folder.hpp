#pragma once

#include <filesystem>

namespace tolvenkix::testing {

// A fresh temporary folder that becomes the working directory for the test's lifetime.
class TestFolder {
public:
    // With assets, the game's font and music are linked in, as the game expects them.
    explicit TestFolder(bool withAssets = true);
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return folder; }

private:
    std::filesystem::path folder;
    std::filesystem::path previousWorkingDirectory;
};

[[nodiscard]] std::filesystem::path assetsDirectory();
[[nodiscard]] std::filesystem::path gameExecutable();
void linkAssets(const std::filesystem::path& folder);

} // namespace tolvenkix::testing
