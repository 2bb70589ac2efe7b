#pragma once
// Helpers for the stored JSON forms. Reading is strict: a wrong type or a missing required key makes the whole
// value unreadable instead of silently becoming a default, and nothing here throws.
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/TextTrimming.h"

namespace corvane::JsonFields {

inline std::optional<std::string> decodeString(const nlohmann::json& j) {
    if (!j.is_string()) return std::nullopt;
    return j.get<std::string>();
}

// Names and titles: a longer one is kept only up to maximumTitleBytes.
inline std::optional<std::string> decodeBoundedString(const nlohmann::json& j) {
    if (!j.is_string()) return std::nullopt;
    return boundedText(j.get_ref<const std::string&>());
}

inline std::optional<double> decodeDouble(const nlohmann::json& j) {
    if (!j.is_number()) return std::nullopt;
    return j.get<double>();
}

inline std::optional<bool> decodeBool(const nlohmann::json& j) {
    if (!j.is_boolean()) return std::nullopt;
    return j.get<bool>();
}

// Integral values only; 7.0 is accepted because other encoders may write whole numbers that way.
inline std::optional<std::uint32_t> decodeUInt32(const nlohmann::json& j) {
    constexpr auto max = std::numeric_limits<std::uint32_t>::max();
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (v <= max) return std::uint32_t(v);
    } else if (j.is_number_integer()) {
        auto v = j.get<std::int64_t>();
        if (v >= 0 && v <= std::int64_t(max)) return std::uint32_t(v);
    } else if (j.is_number_float()) {
        auto v = j.get<double>();
        if (v >= 0 && v <= double(max) && v == double(std::uint64_t(v))) return std::uint32_t(v);
    }
    return std::nullopt;
}

template <class Decode>
using Decoded = typename std::invoke_result_t<Decode, const nlohmann::json&>::value_type;

// All elements or nothing.
template <class Decode>
std::optional<std::vector<Decoded<Decode>>> decodeArray(const nlohmann::json& j, Decode decode) {
    if (!j.is_array()) return std::nullopt;
    std::vector<Decoded<Decode>> out;
    out.reserve(j.size());
    for (const auto& element : j) {
        auto v = decode(element);
        if (!v) return std::nullopt;
        out.push_back(std::move(*v));
    }
    return out;
}

template <class T>
nlohmann::json encodeArray(const std::vector<T>& values) {
    auto j = nlohmann::json::array();
    for (const auto& v : values) j.push_back(v.toJson());
    return j;
}

// Reads the fields of one object; the first missing or mistyped field makes ok() false.
class Reader {
public:
    explicit Reader(const nlohmann::json& object) : object_(object), ok_(object.is_object()) {}
    bool ok() const { return ok_; }

    template <class Decode>
    Decoded<Decode> required(const char* key, Decode decode) {
        if (const auto* field = find(key); field && !field->is_null())
            if (auto v = decode(*field)) return std::move(*v);
        ok_ = false;
        return {};
    }

    // Absent or null reads as absent; present with the wrong form fails the object.
    template <class Decode>
    std::optional<Decoded<Decode>> optional(const char* key, Decode decode) {
        const auto* field = find(key);
        if (!field || field->is_null()) return std::nullopt;
        auto v = decode(*field);
        if (!v) ok_ = false;
        return v;
    }

private:
    const nlohmann::json* find(const char* key) const {
        if (!ok_) return nullptr;
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    const nlohmann::json& object_;
    bool ok_;
};

}  // namespace corvane::JsonFields
