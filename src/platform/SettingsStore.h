/*
 * Abstract string-keyed store of JSON values: a backend supplies value, setValue and removeValue,
 * and the base builds setValues and the typed reads on them, each read giving nullopt when the key
 * is missing or its JSON type does not match. MemorySettingsStore keeps everything in one JSON
 * object, and its writes always succeed.
 */
#pragma once
// Typed settings values under string keys; missing or mistyped values read as absent.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "SaveResult.h"
#include "core/SettingWrite.h"

namespace corvane {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::optional<nlohmann::json> value(const std::string& key) const = 0;
    // A change stays in the store even when it could not be saved.
    virtual SaveResult setValue(const std::string& key, nlohmann::json value) = 0;
    virtual SaveResult removeValue(const std::string& key) = 0;
    // Several values in one save.
    virtual SaveResult setValues(const SettingWrites& writes) {
        SaveResult result;
        for (const auto& write : writes)
            if (auto saved = setValue(write.key, write.value); !saved && !result.failure) result = saved;
        return result;
    }

    std::optional<bool> boolValue(const std::string& key) const { return typed<bool>(key, &nlohmann::json::is_boolean); }
    // is_number accepts integers too, so a stored 3 reads as 3.0.
    std::optional<double> doubleValue(const std::string& key) const { return typed<double>(key, &nlohmann::json::is_number); }
    std::optional<std::string> stringValue(const std::string& key) const {
        return typed<std::string>(key, &nlohmann::json::is_string);
    }
    std::optional<std::vector<std::string>> stringArrayValue(const std::string& key) const {
        auto v = value(key);
        if (!v || !v->is_array()) return std::nullopt;
        std::vector<std::string> out;
        for (const auto& e : *v) {
            // One non-string element makes the whole array absent rather than a shorter list.
            if (!e.is_string()) return std::nullopt;
            out.push_back(e.get<std::string>());
        }
        return out;
    }

private:
    template <class T>
    std::optional<T> typed(const std::string& key, bool (nlohmann::json::*check)() const noexcept) const {
        auto v = value(key);
        // get<T> runs only after the type predicate, such as is_boolean, has passed.
        if (!v || !((*v).*check)()) return std::nullopt;
        return v->get<T>();
    }
};

// A store that lives only in memory; tests and the simulated desktop use it.
class MemorySettingsStore final : public SettingsStore {
public:
    std::optional<nlohmann::json> value(const std::string& key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return *it;
    }
    SaveResult setValue(const std::string& key, nlohmann::json value) override {
        // A key already present is overwritten; nothing reaches a disk, so the result is always
        // success.
        values_[key] = std::move(value);
        return {};
    }
    SaveResult removeValue(const std::string& key) override {
        values_.erase(key);
        return {};
    }

private:
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace corvane
