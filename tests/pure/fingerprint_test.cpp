#include "fingerprint.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using tolvenkix::fingerprint;

// The published FNV-1a 64-bit values, so a file written by one build is named alike by the next.
TEST(Fingerprint, MatchesTheKnownValues)
{
    EXPECT_EQ(fingerprint(""), "cbf29ce484222325");
    EXPECT_EQ(fingerprint("a"), "af63dc4c8601ec8c");
    EXPECT_EQ(fingerprint("foobar"), "85944171f73967e8");
}

TEST(Fingerprint, TellsApartTextsThatDifferInOneByte)
{
    const std::string picture = "|  |\n|__|";
    std::string changed = picture;
    changed[1] = '-';
    EXPECT_NE(fingerprint(picture), fingerprint(changed));
    EXPECT_EQ(fingerprint(std::string(1, '\0')).size(), 16u);
}

} // namespace
