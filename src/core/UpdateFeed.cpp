/*
 * Reads an update feed's JSON into an UpdateFeed and compares version strings. Both parse and
 * isNewerVersion go through versionNumbers, which turns "1.2.0" into {1, 2, 0} or rejects the
 * string. Because of that, a feed whose version could never be compared is refused when it is
 * parsed.
 */
#include "UpdateFeed.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "UpdateConfiguration.h"

namespace corvane {

namespace {

// Nine decimal digits stay below 1,000,000,000, under the 2,147,483,647 limit of a 32-bit int, so
// value cannot overflow.
constexpr std::size_t maxNumberDigits = 9;  // each part fits an int
constexpr std::size_t maxParts = 4;

std::optional<std::vector<int>> versionNumbers(std::string_view version) {
    std::vector<int> numbers;
    std::size_t start = 0;
    while (true) {
        // find returns npos when no dot follows, and min turns that into the string's end, so the
        // last part runs to the end.
        const auto end = std::min(version.find('.', start), version.size());
        const auto part = version.substr(start, end - start);
        // An empty part rejects "", ".1", "1..2" and "1."; the part count check rejects a fifth
        // part, as in "1.2.3.4.5".
        if (part.empty() || part.size() > maxNumberDigits || numbers.size() == maxParts) return std::nullopt;
        int value = 0;
        for (char c : part) {
            // Signs, spaces and any other character reject the whole version, e.g. "-1" or "1.2 ".
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        numbers.push_back(value);
        if (end == version.size()) return numbers;
        start = end + 1;
    }
}

}  // namespace

std::optional<UpdateFeed> UpdateFeed::parse(std::string_view bytes) {
    // With false, malformed bytes give a discarded value instead of an exception; it is not an
    // object, so the next check rejects it.
    const auto json = nlohmann::json::parse(bytes, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto version = json.find("version");
    const auto page = json.find("releasePage");
    if (version == json.end() || !version->is_string() || page == json.end() || !page->is_string()) return std::nullopt;
    UpdateFeed feed{version->get<std::string>(), page->get<std::string>()};
    if (!versionNumbers(feed.version) || !isHttpsURL(feed.releasePage)) return std::nullopt;
    return feed;
}

bool isNewerVersion(std::string_view candidate, std::string_view current) {
    auto a = versionNumbers(candidate);
    auto b = versionNumbers(current);
    if (!a || !b) return false;
    // The shorter list is padded with zeros, so "1.2" equals "1.2.0". Vector > then compares from
    // the left, so "1.10" is newer than "1.9" because 10 > 9.
    const auto length = std::max(a->size(), b->size());
    a->resize(length, 0);
    b->resize(length, 0);
    return *a > *b;
}

}  // namespace corvane
