#pragma once
// The user's two size scales of the switcher, each kept within 0.75 to 1.5, and the card sizes
// they give. Stored as plain numbers; anything else reads as 1.0.
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "SettingWrite.h"
#include "SettingsKeys.h"
#include "WindowPreviewStyle.h"

namespace corvane {

class WindowPreviewSizing {
public:
    static constexpr double minimumScale = 0.75;
    static constexpr double maximumScale = 1.5;
    static constexpr std::string_view thumbnailKey = SettingsKeys::windowPreviewThumbnailScale;
    static constexpr std::string_view iconKey = SettingsKeys::windowPreviewIconScale;

    // A value that is not finite becomes 1.0; any other is clamped into range.
    WindowPreviewSizing(double thumbnailScale = 1, double iconScale = 1);
    static WindowPreviewSizing fromStored(const std::optional<nlohmann::json>& thumbnail,
                                          const std::optional<nlohmann::json>& icon);
    SettingWrites save() const;

    double thumbnailScale() const { return thumbnailScale_; }
    double iconScale() const { return iconScale_; }

    double thumbnailWidth() const { return 220 * thumbnailScale_; }
    double thumbnailHeight() const { return 145 * thumbnailScale_; }
    double iconSize(double base) const { return base * iconScale_; }
    double cardWidth(WindowPreviewStyle style) const;
    double cardHeight(WindowPreviewStyle style) const;

    friend bool operator==(const WindowPreviewSizing&, const WindowPreviewSizing&) = default;

private:
    double thumbnailScale_;
    double iconScale_;
};

}  // namespace corvane
