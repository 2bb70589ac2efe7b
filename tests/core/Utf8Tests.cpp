/*
 * Table-driven cases pin down three UTF-8 helpers. characterAt decodes one character at a byte
 * offset or gives nothing. append encodes a code point onto the end of a string.
 * boundaryAtOrBefore moves an offset back so that a cut never lands inside a well-formed
 * character. Each failure message prints the text and offset so the failing row can be identified.
 */
#include <gtest/gtest.h>

#include "core/Utf8.h"

using namespace corvane;

// Accepted rows cover one- to four-byte characters and the edges of the valid range (0xD7FF,
// 0xE000, 0x10FFFF). Rejected rows cover an offset past the end or on a continuation byte,
// truncated sequences, overlong forms, surrogates and values above U+10FFFF; each must give
// nullopt, never a partial character.
TEST(Utf8, CharacterAtReadsOnlyWellFormedCharacters) {
    // expected pairs the code point with the number of bytes it occupies, as the two-byte row at
    // offset 3 expecting {0xE9, 2} shows, so a caller can step forward by that length.
    struct Case { std::string text; std::size_t offset; std::optional<Utf8::Character> expected; };
    for (const auto& c : std::vector<Case>{
             {"a", 0, Utf8::Character{U'a', 1}},
             {"caf\xC3\xA9", 3, Utf8::Character{0xE9, 2}},
             {"\xE2\x82\xAC", 0, Utf8::Character{0x20AC, 3}},
             {"\xF0\x9F\x98\x80", 0, Utf8::Character{0x1F600, 4}},
             {"\xED\x9F\xBF", 0, Utf8::Character{0xD7FF, 3}},        // just below the surrogates
             {"\xEE\x80\x80", 0, Utf8::Character{0xE000, 3}},        // just above them
             {"\xF4\x8F\xBF\xBF", 0, Utf8::Character{0x10FFFF, 4}},  // the last code point
             {"a", 1, std::nullopt},                                  // past the end
             {"\xE2\x82\xAC", 1, std::nullopt},                       // inside a character
             {"\xC3", 0, std::nullopt},                               // cut short
             {"\xE2\x82" "a", 0, std::nullopt},
             {"\xF0\x9F\x98", 0, std::nullopt},
             {"\xFF", 0, std::nullopt},
             {"\xC0\xAF", 0, std::nullopt},                           // overlong '/'
             {"\xE0\x80\xAF", 0, std::nullopt},
             {"\xF0\x80\x80\xAF", 0, std::nullopt},
             {"\xED\xA0\x80", 0, std::nullopt},                       // surrogates
             {"\xED\xBF\xBF", 0, std::nullopt},
             {"\xF4\x90\x80\x80", 0, std::nullopt},                   // past U+10FFFF
             {"\xF5\x80\x80\x80", 0, std::nullopt},
         })
        EXPECT_EQ(Utf8::characterAt(c.text, c.offset), c.expected) << c.text << " at " << c.offset;
}

// Surrogate halves and 0x110000 are not scalar values, so all three must come out as the same
// three-byte replacement sequence instead of being encoded.
TEST(Utf8, AppendWritesScalarValuesAndReplacesTheRest) {
    struct Case { char32_t codePoint; std::string expected; };
    for (const auto& c : std::vector<Case>{
             {U'A', "A"},
             {0xE9, "\xC3\xA9"},
             {0x20AC, "\xE2\x82\xAC"},
             {0x1F600, "\xF0\x9F\x98\x80"},
             {0xD800, "\xEF\xBF\xBD"},
             {0xDFFF, "\xEF\xBF\xBD"},
             {0x110000, "\xEF\xBF\xBD"},
         }) {
        // Starting from "x" checks that append adds after existing content rather than overwriting
        // it.
        std::string out = "x";
        Utf8::append(out, c.codePoint);
        // The code point is cast to an integer so the failure message shows a number.
        EXPECT_EQ(out, "x" + c.expected) << std::uint32_t(c.codePoint);
    }
}

// Offsets past the text clamp to its size. An offset inside a well-formed multi-byte character
// moves back to that character's first byte: the euro sign at 2 or 3 gives 1, and the four-byte
// character at 4 gives 1. Bytes that form no valid character count as single units, so truncated,
// overlong and surrogate sequences are cut exactly where asked.
TEST(Utf8, BoundaryNeverSplitsAWellFormedCharacter) {
    struct Case { std::string text; std::size_t offset; std::size_t expected; };
    for (const auto& c : std::vector<Case>{
             {"abc", 2, 2},
             {"abc", 9, 3},                        // past the end: the end
             {"a\xE2\x82\xAC" "b", 1, 1},
             {"a\xE2\x82\xAC" "b", 2, 1},          // inside the euro sign: before it
             {"a\xE2\x82\xAC" "b", 3, 1},
             {"a\xE2\x82\xAC" "b", 4, 4},
             {"a\xF0\x9F\x98\x80", 4, 1},
             {"\xC3\xA9\xC3\xA9", 3, 2},
             {"\xFF\xFE\xFD", 2, 2},               // bytes that are no UTF-8 are cut where they are
             {"a\x80\x80\x80", 2, 2},
             {"\xE2\x82" "a", 1, 1},
             {"\xC0\xAF", 1, 1},
             {"\xED\xA0\x80", 2, 2},
         })
        EXPECT_EQ(Utf8::boundaryAtOrBefore(c.text, c.offset), c.expected) << c.text << " at " << c.offset;
}
