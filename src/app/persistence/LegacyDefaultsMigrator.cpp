/*
 * Reads the former settings file and copies into the current store the values that valuesToMigrate
 * selects.
 */
#include "LegacyDefaultsMigrator.h"

#include "FileSettingsStore.h"

namespace corvane::LegacyDefaultsMigrator {

std::optional<nlohmann::json> legacyDomain(const std::filesystem::path& legacySettingsFile) {
    return readSettingsObject(legacySettingsFile);
}

void migrateIfNeeded(SettingsStore& store, const std::optional<nlohmann::json>& legacyDomain) {
    if (!legacyDomain) return;
    // Current values are read from the store itself, so keys it already holds can be left alone.
    auto wanted = valuesToMigrate(*legacyDomain, [&](const std::string& key) { return store.value(key); });
    // Each key is set on its own, so each one may rewrite the settings file.
    for (auto& [key, value] : wanted.items()) store.setValue(key, value);
}

}  // namespace corvane::LegacyDefaultsMigrator
