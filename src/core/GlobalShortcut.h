#pragma once
// A global shortcut: a key in the portable key code with the modifier bits it needs, exactly.
// Stored as {"keyCode": N, "modifierRawValue": M}; shown in Linux words joined with "+", the
// modifiers in the order Ctrl, Alt, Shift, Super: "Ctrl+Alt+G".
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "KeyCode.h"
#include "ModifierFlags.h"

namespace corvane {

struct GlobalShortcut {
    std::uint16_t keyCode = 0;
    std::uint32_t modifierRawValue = 0;

    static constexpr GlobalShortcut defaultAddToGroup() {
        return {KeyCode::g, ModifierFlag::control | ModifierFlag::alt};
    }

    // The key is this one and Shift, Ctrl, Alt and Super are exactly these; locks are ignored.
    bool matches(std::uint16_t pressedKeyCode, std::uint32_t modifierFlags) const {
        return pressedKeyCode == keyCode && (modifierFlags & ModifierFlag::shortcutMask) == modifierRawValue;
    }
    std::string displayName() const;

    nlohmann::json toJson() const;
    // Absent unless an object with both numbers in range.
    static std::optional<GlobalShortcut> fromJson(const nlohmann::json& value);

    friend bool operator==(const GlobalShortcut&, const GlobalShortcut&) = default;
};

// The key's name as shortcuts show it; "Key N" for a code without one.
std::string keyName(std::uint16_t keyCode);

}  // namespace corvane
