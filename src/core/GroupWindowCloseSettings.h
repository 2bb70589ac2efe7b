#pragma once
// Whether closing a tab's window, or every window of a group, asks first. Closing is the one
// destructive thing Velmora does to other applications' windows, so it asks unless told not to.
#include <optional>
#include <string>
#include <string_view>

#include "SettingWrite.h"
#include "SettingsKeys.h"

namespace corvane {

struct GroupWindowCloseSettings {
    static constexpr std::string_view key = SettingsKeys::confirmBeforeClosingGroupWindow;

    bool requiresConfirmation = true;

    // An absent (missing or mistyped) value asks.
    static GroupWindowCloseSettings fromStored(std::optional<bool> stored) { return {stored.value_or(true)}; }
    SettingWrites save() const { return {{std::string(key), requiresConfirmation}}; }

    friend bool operator==(const GroupWindowCloseSettings&, const GroupWindowCloseSettings&) = default;
};

}  // namespace corvane
