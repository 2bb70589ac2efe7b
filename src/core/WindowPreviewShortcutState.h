#pragma once
// The Alt+Tab cycle as a state machine over the Alt key, Tab, search and the card controls. Its
// answers tell the caller what to do with the switcher.
#include <optional>

#include "WindowPreviewSelectionPolicy.h"

namespace corvane {

struct WindowPreviewShortcutAction {
    enum class Kind { none, begin, advance, choose, dismiss };
    Kind kind = Kind::none;
    WindowPreviewSelectionDirection direction = WindowPreviewSelectionDirection::forward;  // for advance

    static constexpr WindowPreviewShortcutAction none() { return {}; }
    static constexpr WindowPreviewShortcutAction begin() { return {Kind::begin}; }
    static constexpr WindowPreviewShortcutAction choose() { return {Kind::choose}; }
    static constexpr WindowPreviewShortcutAction dismiss() { return {Kind::dismiss}; }
    static constexpr WindowPreviewShortcutAction advance(WindowPreviewSelectionDirection d) { return {Kind::advance, d}; }
    friend bool operator==(const WindowPreviewShortcutAction&, const WindowPreviewShortcutAction&) = default;
};

struct WindowPreviewShortcutState {
    bool isActive = false;                        // a cycle is in progress
    bool isSearching = false;                     // releasing Alt does not switch
    bool keepsOpenForControls = false;            // a card control was used: releasing Alt only closes
    bool isSuppressedUntilOptionRelease = false;  // the cycle ended with Alt maybe still down

    WindowPreviewShortcutAction handleTab(bool optionIsDown, bool shiftIsDown);
    WindowPreviewShortcutAction handleModifiers(bool optionIsDown);
    bool beginSearch();
    void keepOpenForControls();
    void finish(bool suppressUntilOptionRelease);

    friend bool operator==(const WindowPreviewShortcutState&, const WindowPreviewShortcutState&) = default;
};

}  // namespace corvane
