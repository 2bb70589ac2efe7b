#pragma once
// JSON text as Velmora stores it: pretty-printed, keys sorted, never throwing on odd input.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::JsonText {

// Absent when the text is not valid JSON.
inline std::optional<nlohmann::json> parse(std::string_view text) {
    auto j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// Strings that are not valid UTF-8 (titles from other applications) get replacement characters
// instead of making the whole file unwritable.
inline std::string pretty(const nlohmann::json& j) {
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace corvane::JsonText
