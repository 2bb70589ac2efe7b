#pragma once
// Turns an observed window title into the title Velmora shows. Editor windows are titled
// "file — folder — application"; their tab shows the folder or workspace instead.
#include <optional>
#include <string>
#include <string_view>

namespace corvane::WindowTitlePolicy {

// The observed title trimmed; for an editor, its folder or workspace name when it has one.
std::string displayTitle(std::string_view observed, std::string_view bundleIdentifier);

// The new display title, or nothing to keep `current` (no title read, a blank one, or no change).
std::optional<std::string> updatedTitle(std::string_view current, const std::optional<std::string>& observed,
                                        std::string_view bundleIdentifier);

}  // namespace corvane::WindowTitlePolicy
