#pragma once
// A value to write to the settings store. Settings types decide what a change stores and return
// it; the application layer writes these as they come, so no store is needed down here.
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

namespace corvane {

struct SettingWrite {
    std::string key;
    nlohmann::json value;
    friend bool operator==(const SettingWrite&, const SettingWrite&) = default;
};

using SettingWrites = std::vector<SettingWrite>;

inline std::ostream& operator<<(std::ostream& os, const SettingWrite& w) { return os << w.key << '=' << w.value.dump(); }

}  // namespace corvane
