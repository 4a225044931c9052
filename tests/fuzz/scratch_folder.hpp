#pragma once

// A fuzzer's own folder for the files it saves and reads back.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace tolvenkix::fuzzing {

// A new folder named PREFIX-XXXXXX, on tmpfs where there is one (which keeps a save's fsync cheap),
// removed when the fuzzer exits; empty when it cannot be made. Made once, from LLVMFuzzerInitialize.
inline std::filesystem::path makeScratchFolder(const std::string& prefix)
{
    static std::filesystem::path made;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    made = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    return made;
}

} // namespace tolvenkix::fuzzing
