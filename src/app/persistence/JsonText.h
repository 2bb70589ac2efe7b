#pragma once
// JSON text as Velmora stores it: pretty-printed, keys sorted, never throwing on odd input.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::JsonText {

// Our files nest a few levels. Copying and comparing a parsed value recurse once per level, so a
// valid file nested far deeper would exhaust the stack long after parsing succeeded.
inline constexpr int maximumDepth = 64;

// Absent when the text is not valid JSON or nests arrays and objects deeper than maximumDepth.
inline std::optional<nlohmann::json> parse(std::string_view text) {
    bool tooDeep = false;
    auto boundDepth = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        const bool opens = event == nlohmann::json::parse_event_t::array_start ||
                           event == nlohmann::json::parse_event_t::object_start;
        // A refused level is never built, so nothing deeper is either.
        if (opens && depth >= maximumDepth) tooDeep = true;
        return !tooDeep;
    };
    auto j = nlohmann::json::parse(text, boundDepth, /*allow_exceptions=*/false);
    if (tooDeep || j.is_discarded()) return std::nullopt;
    return j;
}

// Strings that are not valid UTF-8 (titles from other applications) get replacement characters
// instead of making the whole file unwritable.
inline std::string pretty(const nlohmann::json& j) {
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace corvane::JsonText
