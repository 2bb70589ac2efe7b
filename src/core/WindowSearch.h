#pragma once
// The word filter shared by the switcher and the quick window search: every word of the query
// must appear in the application name, the title or (when asked) the group name, ignoring case
// and diacritics in any language ("cafe" finds "Café"). Matches keep their input order.
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct WindowSearchEntry {
    std::string id;
    std::string appName;
    std::string title;
    std::string groupName;  // empty when ungrouped or not wanted
    friend bool operator==(const WindowSearchEntry&, const WindowSearchEntry&) = default;
};

namespace WindowSearch {

std::vector<WindowSearchEntry> results(const std::vector<WindowSearchEntry>& entries, std::string_view query,
                                       bool includeGroupName);

// Whether every white-space separated word of `words` appears in `text`, by the same comparison;
// true when there is no word.
bool containsEveryWord(std::string_view text, std::string_view words);

}  // namespace WindowSearch

}  // namespace corvane
