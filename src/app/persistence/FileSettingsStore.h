#pragma once
// The settings store on disk: one JSON object in settings.json, rewritten atomically on every change.
#include <filesystem>

#include "platform/SettingsStore.h"

namespace corvane {

class FileSettingsStore final : public SettingsStore {
public:
    // Reads `file` once, after removing temporary files that unfinished saves left beside it. A file
    // that cannot be read or is not a JSON object starts the store empty and is moved aside before the
    // first change is written, never overwritten.
    explicit FileSettingsStore(std::filesystem::path file);

    std::optional<nlohmann::json> value(const std::string& key) const override;
    // A failed write goes to the system log as "Could not save settings: …" and is returned; the value
    // stays in memory and the next change, even to the same value, writes everything again.
    SaveResult setValue(const std::string& key, nlohmann::json value) override;
    SaveResult removeValue(const std::string& key) override;
    SaveResult setValues(const SettingWrites& writes) override;

    const std::filesystem::path& file() const { return file_; }

private:
    SaveResult write();

    std::filesystem::path file_;
    nlohmann::json values_ = nlohmann::json::object();
    bool unsaved_ = false;
};

// The JSON object in `file`; absent when there is no file, or (with a line in the system log) when
// it cannot be read or is not an object.
std::optional<nlohmann::json> readSettingsObject(const std::filesystem::path& file);

}  // namespace corvane
