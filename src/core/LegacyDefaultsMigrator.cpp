/*
 * Picks from a legacy settings object the entries the current settings lack, asking existingValue
 * once per legacy key; a non-object yields an empty object.
 */
#include "core/LegacyDefaultsMigrator.h"

namespace corvane::LegacyDefaultsMigrator {

nlohmann::json valuesToMigrate(const nlohmann::json& legacyDomain,
                               const std::function<std::optional<nlohmann::json>(const std::string&)>& existingValue) {
    auto wanted = nlohmann::json::object();
    if (!legacyDomain.is_object()) return wanted;
    for (const auto& [key, value] : legacyDomain.items())
        if (!existingValue(key)) wanted[key] = value;
    return wanted;
}

}  // namespace corvane::LegacyDefaultsMigrator
