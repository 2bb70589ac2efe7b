#pragma once
// Carries settings over from the former identity's settings file at every start.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/LegacyDefaultsMigrator.h"
#include "platform/SettingsStore.h"

namespace corvane::LegacyDefaultsMigrator {

// The former settings as one JSON object; absent when the file does not exist (or cannot be used,
// which the system log notes).
std::optional<nlohmann::json> legacyDomain(const std::filesystem::path& legacySettingsFile);

// Copies every key of `legacyDomain` that `store` has no value for; nothing when it is absent.
void migrateIfNeeded(SettingsStore& store, const std::optional<nlohmann::json>& legacyDomain);

}  // namespace corvane::LegacyDefaultsMigrator
