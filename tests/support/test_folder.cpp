/*
 * Gives a test a working directory of its own: the constructor remembers the current directory,
 * then creates, fills and enters a new one, and the destructor returns before deleting it.
 */
#include "test_folder.hpp"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace tolvenkix::testing {

std::filesystem::path assetsDirectory()
{
    return TOLVENKIX_ASSETS_DIR;
}

std::filesystem::path gameExecutable()
{
    return TOLVENKIX_EXECUTABLE;
}

void linkAssets(const std::filesystem::path& folder)
{
    for (const char* name : {"cascaydia.otf", "background_music.wav"})
        std::filesystem::create_symlink(assetsDirectory() / name, folder / name);
}

TestFolder::TestFolder(bool withAssets) : previousWorkingDirectory(std::filesystem::current_path())
{
    // mkdtemp replaces the X's in place, so the string holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvenkix-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    folder = pattern;
    if (withAssets)
        linkAssets(folder);
    std::filesystem::current_path(folder);
}

TestFolder::~TestFolder()
{
    // Errors are swallowed because a destructor must not throw. Removal deletes the links, not the
    // assets they point to.
    std::error_code ignored;
    std::filesystem::current_path(previousWorkingDirectory, ignored);
    std::filesystem::remove_all(folder, ignored);
}

} // namespace tolvenkix::testing
