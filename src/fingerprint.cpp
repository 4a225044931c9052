/*
 * Folds the text byte by byte into one 64-bit hash, then writes it zero-padded.
 */
#include "fingerprint.hpp"

#include <cstdint>
#include <cstdio>

namespace tolvenkix {
namespace {

constexpr std::uint64_t fnvOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t fnvPrime = 1099511628211ull;

} // namespace

std::string fingerprint(std::string_view text)
{
    std::uint64_t hash = fnvOffsetBasis;
    for (const char c : text) {
        // Without the cast a negative char would sign-extend and flip the upper 56 bits too.
        hash ^= static_cast<unsigned char>(c);
        hash *= fnvPrime;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

} // namespace tolvenkix
