/*
 * Tests Rect comparison within a tolerance, the distance between frames, the half-open contains
 * check, and the Uuid text form with its parsing.
 */
#include <gtest/gtest.h>

#include "core/Geometry.h"
#include "core/Uuid.h"

using namespace corvane;

// Each component may differ by up to the tolerance, inclusive: 11 against 10 passes, while 11.5 or
// 201.01 against a tolerance of 1 fails.
TEST(Geometry, ApproximateEqualityIsInclusivePerComponent) {
    Rect r{10, 20, 300, 200};
    EXPECT_TRUE(r.isApproximatelyEqual({11, 19, 301, 199}, 1));
    EXPECT_FALSE(r.isApproximatelyEqual({11.5, 20, 300, 200}, 1));
    EXPECT_FALSE(r.isApproximatelyEqual({10, 20, 300, 201.01}, 1));
}

TEST(Geometry, FrameDistanceSumsAllFourComponents) {
    // The distance is the sum of the absolute differences: |3|+|-4|+|10|+|-5| = 22.
    EXPECT_EQ(frameDistance({0, 0, 100, 100}, {3, -4, 110, 95}), 3 + 4 + 10 + 5);
}

// The left and top edges count as inside, and the right and bottom edges do not: x = 1440 and y =
// -900 + 900 = 0 both fall outside.
TEST(Geometry, ContainsIsHalfOpen) {
    Rect screen{0, -900, 1440, 900};  // a screen above the primary one
    EXPECT_TRUE(screen.contains({0, -900}));
    EXPECT_TRUE(screen.contains({100, -1}));
    EXPECT_FALSE(screen.contains({100, 0}));
    EXPECT_FALSE(screen.contains({1440, -10}));
}

// The text has 36 characters, its version digit at index 14 is 4, it is written in upper case, and
// lower-case text parses to the same value.
TEST(Uuid, RoundTripsCanonicalUpperCaseAndReadsAnyCase) {
    auto u = Uuid::random();
    auto text = u.toString();
    ASSERT_EQ(text.size(), 36u);
    EXPECT_EQ(text[14], '4');  // version 4
    for (char c : text) EXPECT_FALSE(c >= 'a' && c <= 'f');
    EXPECT_EQ(Uuid::fromString(text), u);
    std::string lower = text;
    for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(Uuid::fromString(lower), u);
}

TEST(Uuid, RejectsMalformedText) {
    // These are rejected for being empty, having the wrong length, having a wrong separator, or
    // containing a non-hex digit.
    for (const char* bad : {"", "not-a-uuid", "E621E1F8-C36C-495A-93FC-0C247A3E6E5", "E621E1F8XC36C-495A-93FC-0C247A3E6E5F",
                            "G621E1F8-C36C-495A-93FC-0C247A3E6E5F"})
        EXPECT_EQ(Uuid::fromString(bad), std::nullopt) << bad;
    EXPECT_NE(Uuid::random(), Uuid::random());
}
