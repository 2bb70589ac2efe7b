/*
 * Checks WindowSearch::results. A query is split on white space, including U+3000, and every word
 * must occur somewhere in one of an entry's fields, ignoring case and diacritics; ß matches "ss".
 * Results keep the entries' order, and an empty or blank query returns all of them.
 */
#include <gtest/gtest.h>

#include "core/WindowSearch.h"

using namespace corvane;
using IDs = std::vector<std::string>;

namespace {

// The second field holds names like Terminal, the third titles, the fourth a group. The group is
// searched only when includeGroupName is true, which is why "work" finds nothing without it and 3,
// 5 with it.
const std::vector<WindowSearchEntry> entries{
    {"1", "Terminal", "Main build", ""},
    {"2", "Terminal", "logs", "Servers"},
    {"3", "Editor", "Café menu.txt", "Work"},
    {"4", "Browser", "Übersicht – München", ""},
    {"5", "Mail", "Inbox", "Work"},
    {"6", "Straße", "ΣΊΣΥΦΟΣ", ""},
    {"7", "Files", "Zurich", ""},
};

// Collecting ids in result order means each comparison also checks that results keep the input
// order.
IDs ids(const std::vector<WindowSearchEntry>& found) {
    IDs out;
    for (const auto& e : found) out.push_back(e.id);
    return out;
}

}  // namespace

TEST(WindowSearch, EveryWordInSomeFieldIgnoringCaseAndDiacritics) {
    struct Case { std::string query; bool includeGroupName; IDs expected; };
    for (const auto& c : std::vector<Case>{
             {"term  main", false, {"1"}},  // one word in each field
             {"TERM MAIN", false, {"1"}},
             {"term logs main", false, {}},  // each word must be found
             {"", false, {"1", "2", "3", "4", "5", "6", "7"}},
             {" \t ", false, {"1", "2", "3", "4", "5", "6", "7"}},
             {"cafe", false, {"3"}},
             {"CAFÉ", false, {"3"}},
             {"züri", false, {"7"}},  // a diacritic in the query is dropped as well
             {"uber munchen", false, {"4"}},
             {"strasse", false, {"6"}},
             {"σίσυφος", false, {"6"}},
             {"work", false, {}},
             {"work", true, {"3", "5"}},
             {"servers term", true, {"2"}},
             {"mail\u3000inbox", false, {"5"}},  // an ideographic space separates words too
             {"menu.t", false, {"3"}},
         }) {
        // Streaming the query names the failing case in the loop's output.
        EXPECT_EQ(ids(WindowSearch::results(entries, c.query, c.includeGroupName)), c.expected) << c.query;
    }
}
