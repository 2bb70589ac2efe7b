#pragma once
// Lists as one line of text, for status messages, group names and log lines.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Each of `items` as `text` gives it, in order, with `separator` between them.
template <class Items, class Text = std::identity>
std::string joined(const Items& items, std::string_view separator, Text text = {}) {
    std::string out;
    bool first = true;
    for (const auto& item : items) {
        if (!first) out += separator;
        first = false;
        out += std::invoke(text, item);
    }
    return out;
}

// The same, with each text once, where it first appears.
inline std::string joinedDistinct(const std::vector<std::string>& items, std::string_view separator) {
    std::vector<std::string> distinct;
    for (const auto& item : items)
        if (std::find(distinct.begin(), distinct.end(), item) == distinct.end()) distinct.push_back(item);
    return joined(distinct, separator);
}

}  // namespace corvane
