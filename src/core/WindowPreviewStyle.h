#pragma once
// The switcher's three looks, stored by name under "windowPreviewStyle"; an absent or unknown
// name reads as thumbnails. Sizes are in points, at both scales 1.0.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "SettingWrite.h"
#include "SettingsKeys.h"

namespace corvane {

enum class WindowPreviewStyle { thumbnails, icons, titles };

inline constexpr std::array<WindowPreviewStyle, 3> allWindowPreviewStyles{
    WindowPreviewStyle::thumbnails, WindowPreviewStyle::icons, WindowPreviewStyle::titles};

namespace WindowPreviewStyleInfo {

inline constexpr std::string_view defaultsKey = SettingsKeys::windowPreviewStyle;
inline constexpr double padding = 16;

std::string_view rawValue(WindowPreviewStyle style);
std::optional<WindowPreviewStyle> fromRawValue(std::string_view raw);
WindowPreviewStyle fromStored(const std::optional<std::string>& stored);
SettingWrites save(WindowPreviewStyle style);

std::string displayName(WindowPreviewStyle style);
// Only thumbnails need window images.
bool requiresScreenRecording(WindowPreviewStyle style);
double spacing(WindowPreviewStyle style);
double cardWidth(WindowPreviewStyle style);
double cardHeight(WindowPreviewStyle style);

}  // namespace WindowPreviewStyleInfo

}  // namespace corvane
