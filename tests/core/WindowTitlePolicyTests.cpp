/*
 * Checks two text helpers and the title policy built on them. trimmedWhitespaceAndNewlines strips
 * Unicode white space at both ends, keeping inner spacing and invalid UTF-8. boundedText cuts to a
 * byte bound without splitting a character, defaulting to maximumTitleBytes. displayTitle trims
 * the title and, for the listed editor identifiers, keeps the segment before the trailing
 * application name. updatedTitle reports a new title only when it is non-blank and its display
 * form differs.
 */
#include <gtest/gtest.h>

#include "core/TextTrimming.h"
#include "core/WindowTitlePolicy.h"

using namespace corvane;

TEST(TextTrimming, TrimsUnicodeWhitespaceAtBothEndsOnly) {
    struct Case { std::string text, expected; };
    for (const auto& c : std::vector<Case>{
             {"", ""},
             {" \t\n\r ", ""},
             {"  a  b \n", "a  b"},
             {"\u00A0\u3000Notes\u2028", "Notes"},   // no-break, ideographic space, line separator
             {"\u2014Notes\u2014", "\u2014Notes\u2014"},  // an em dash is not white space
             {"caf\u00E9 ", "caf\u00E9"},
             {"\xFF \xC2", "\xFF \xC2"},  // invalid or cut-off UTF-8 is kept
         })
        EXPECT_EQ(trimmedWhitespaceAndNewlines(c.text), c.expected) << c.text;
}

TEST(TextTrimming, BoundedTextCutsBetweenCharacters) {
    struct Case { std::string text; std::size_t bound; std::string expected; };
    for (const auto& c : std::vector<Case>{
             {"short", 8, "short"},
             {"exactly8", 8, "exactly8"},
             {"longer than eight", 8, "longer t"},
             {"abc\u00E9", 4, "abc"},             // a two-byte character that would be split goes whole
             {"ab\u20AC", 4, "ab"},
             {"a\U0001F600b", 5, "a\U0001F600"},  // a four-byte one that fits stays
             {"\xFF\xFE\xFD", 2, "\xFF\xFE"},      // bytes that are no UTF-8 are cut as they are
         })
        EXPECT_EQ(boundedText(c.text, c.bound), c.expected) << c.text;
    // Without a bound the default maximumTitleBytes applies; all-ASCII input makes the cut land
    // exactly on it.
    EXPECT_EQ(boundedText(std::string(3 * maximumTitleBytes, 'x')).size(), maximumTitleBytes);
}

// Separators are " - " and an em dash; the workspace segment survives, a bare application name
// stays whole, and "code.helper" is not among the matched identifiers, so its title is only
// trimmed.
TEST(WindowTitlePolicy, DisplayTitle) {
    struct Case { std::string observed, bundle, expected; };
    for (const auto& c : std::vector<Case>{
             {"  Inbox - Mail \n", "org.gnome.Evolution", "Inbox - Mail"},
             {"main.cpp \u2014 velmora \u2014 Visual Studio Code", "com.microsoft.VSCode", "velmora"},
             {"main.cpp - velmora - Visual Studio Code", "code", "velmora"},
             {"velmora - Code - OSS", "com.visualstudio.code.oss", "velmora"},
             {"velmora - Code - OSS", "code-oss", "velmora"},
             {"a.txt - site - Visual Studio Code - Insiders", "code-insiders", "site"},
             {"notes.md - docs - VSCodium", "codium", "docs"},
             {"Visual Studio Code", "com.microsoft.VSCodeInsiders", "Visual Studio Code"},
             {"Code - OSS", "code-oss", "Code - OSS"},  // a bare application name is kept whole
             {"Welcome - Visual Studio Code", "com.visualstudio.code", "Welcome"},
             {"untitled", "code", "untitled"},
             {"a.txt \u2014 x - y", "code", "y"},            // the separator starting furthest right wins
             {"a - b \u2014 c", "code", "c"},
             {"a.txt -  - Visual Studio Code", "code", "a.txt - "},  // nothing after the last separator
             {"main.cpp - velmora - Visual Studio Code", "code.helper", "main.cpp - velmora - Visual Studio Code"},
         })
        EXPECT_EQ(WindowTitlePolicy::displayTitle(c.observed, c.bundle), c.expected) << c.observed << " / " << c.bundle;
}

// Absent, blank, or display-equal observations all yield nullopt, so a caller keeps the title it
// already has.
TEST(WindowTitlePolicy, UpdatedTitleNeverBlanksATitle) {
    struct Case { std::optional<std::string> observed; std::optional<std::string> expected; };
    for (const auto& c : std::vector<Case>{
             {std::nullopt, std::nullopt},
             {" \n ", std::nullopt},
             {" Report ", std::nullopt},  // same display title
             {"Report (2)", "Report (2)"},
         })
        EXPECT_EQ(WindowTitlePolicy::updatedTitle("Report", c.observed, "org.libreoffice.LibreOffice"), c.expected)
            << c.observed.value_or("<none>");
    // The observed title's display form is "velmora", equal to the current one, so no update is
    // reported even though the raw text differs.
    EXPECT_EQ(WindowTitlePolicy::updatedTitle("velmora", "b.cpp - velmora - Visual Studio Code", "code"), std::nullopt);
}
