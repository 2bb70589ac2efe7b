/*
 * Converts window order modes to and from their stored raw strings and supplies each mode's
 * English title and explanation.
 */
#include "WindowOrderMode.h"

namespace corvane {

std::string_view rawValue(WindowOrderMode mode) {
    switch (mode) {
    // windowOrderModeFromRawValue matches these exact strings, so changing one leaves values
    // stored with the old string unreadable.
    case WindowOrderMode::standard: return "standard";
    case WindowOrderMode::applicationPriority: return "applicationPriority";
    case WindowOrderMode::recent: return "recent";
    }
    // Reached only for a value outside the named enumerators, which falls back to the standard
    // string.
    return "standard";
}

std::optional<WindowOrderMode> windowOrderModeFromRawValue(std::string_view raw) {
    // Only modes listed in allWindowOrderModes can parse. Unknown or differently cased text yields
    // nullopt.
    for (auto mode : allWindowOrderModes)
        if (rawValue(mode) == raw) return mode;
    return std::nullopt;
}

std::string_view title(WindowOrderMode mode) {
    switch (mode) {
    // These English strings double as lookup keys, so editing one changes which translation is
    // found.
    case WindowOrderMode::standard: return "Default order";
    case WindowOrderMode::applicationPriority: return "App priority";
    case WindowOrderMode::recent: return "Most recently used first";
    }
    return "Default order";
}

std::string_view explanation(WindowOrderMode mode) {
    switch (mode) {
    case WindowOrderMode::standard:
        return "Keep group tabs in their current order. Alt+Tab follows the system window order.";
    case WindowOrderMode::applicationPriority:
        return "Drag apps to reorder them. Apps higher in the list appear first. All windows of the same app share "
               "this setting.";
    case WindowOrderMode::recent: return "Recently used windows move to the left in group tabs and Alt+Tab.";
    }
    return "";
}

}  // namespace corvane
