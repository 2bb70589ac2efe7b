/*
 * Keeps every setting in one in-memory JSON object, loaded in the constructor, and writes the
 * whole object on each change. The setters skip the write when nothing changed. A failed write
 * sets unsaved_, and this forces the next call to write even when its value is unchanged. write
 * passes replace the same object test that loading uses, to judge the file now on disk.
 */
#include "FileSettingsStore.h"

#include "JsonText.h"
#include "StoredFile.h"
#include "SystemLog.h"

namespace corvane {

namespace {

std::optional<nlohmann::json> parseObject(std::string_view bytes) {
    auto j = JsonText::parse(bytes);
    // Valid JSON that is not an object, such as an array or a number, is rejected like broken
    // text.
    if (!j || !j->is_object()) return std::nullopt;
    return j;
}

}  // namespace

std::optional<nlohmann::json> readSettingsObject(const std::filesystem::path& file) {
    auto contents = StoredFile::read(file);
    switch (contents.status) {
        // No file is the normal first start, so nothing is logged.
        case StoredFile::Contents::Status::missing: return std::nullopt;
        case StoredFile::Contents::Status::unreadable:
            systemLog("Could not read settings: " + contents.error);
            return std::nullopt;
        case StoredFile::Contents::Status::read: break;
    }
    auto object = parseObject(contents.bytes);
    if (!object) systemLog("Could not read settings: " + file.string() + " is not a JSON object");
    return object;
}

FileSettingsStore::FileSettingsStore(std::filesystem::path file) : file_(std::move(file)) {
    StoredFile::removeStaleTemporaries(file_);
    // When nothing usable was read, values_ stays the empty object from its initializer.
    if (auto object = readSettingsObject(file_)) values_ = std::move(*object);
}

std::optional<nlohmann::json> FileSettingsStore::value(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return *it;
}

SaveResult FileSettingsStore::setValue(const std::string& key, nlohmann::json value) {
    // Same value with no failed save pending: no write, and an empty result.
    if (auto it = values_.find(key); it != values_.end() && *it == value && !unsaved_) return {};
    values_[key] = std::move(value);
    return write();
}

SaveResult FileSettingsStore::setValues(const SettingWrites& writes) {
    // Starts true after a failed write, so a batch of values that are all unchanged still retries
    // the save.
    bool changed = unsaved_;
    for (const auto& [key, value] : writes) {
        auto it = values_.find(key);
        if (it != values_.end() && *it == value) continue;
        values_[key] = value;
        changed = true;
    }
    return changed ? write() : SaveResult{};
}

SaveResult FileSettingsStore::removeValue(const std::string& key) {
    // erase gives 0 for a missing key; removing a missing key writes only when a save is pending.
    if (!values_.erase(key) && !unsaved_) return {};
    return write();
}

SaveResult FileSettingsStore::write() {
    auto error = StoredFile::replace(file_, JsonText::pretty(values_),
                                     [](std::string_view bytes) { return parseObject(bytes).has_value(); });
    // Cleared on success, kept on failure, so the next setter retries.
    unsaved_ = error.has_value();
    if (error) systemLog("Could not save settings: " + *error);
    return {error};
}

}  // namespace corvane
