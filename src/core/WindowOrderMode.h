#pragma once
// The three window orders shared by group tabs, the switcher and the search panel.
#include <array>
#include <optional>
#include <string_view>

namespace corvane {

enum class WindowOrderMode { standard, applicationPriority, recent };

inline constexpr std::array<WindowOrderMode, 3> allWindowOrderModes{
    WindowOrderMode::standard, WindowOrderMode::applicationPriority, WindowOrderMode::recent};

std::string_view rawValue(WindowOrderMode mode);
std::optional<WindowOrderMode> windowOrderModeFromRawValue(std::string_view raw);

// English texts; they are keys for L10n::text.
std::string_view title(WindowOrderMode mode);
std::string_view explanation(WindowOrderMode mode);

}  // namespace corvane
