#pragma once
// Settings carried over from the former identity: only keys the current settings do not hold yet,
// so a value the user changed since is never overwritten.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace corvane::LegacyDefaultsMigrator {

// The entries of the `legacyDomain` object for which `existingValue` finds nothing, as an object.
// Anything but an object yields an empty object.
nlohmann::json valuesToMigrate(const nlohmann::json& legacyDomain,
                               const std::function<std::optional<nlohmann::json>(const std::string&)>& existingValue);

}  // namespace corvane::LegacyDefaultsMigrator
