/*
 * Holds the thumbnail and icon scales, repairing each one on construction, and derives card sizes
 * from them. fromStored reads two optional JSON settings and save writes both back under their
 * keys. cardWidth and cardHeight add the growth of the scaled parts to each style's base size.
 */
#include "WindowPreviewSizing.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

double repaired(double scale) {
    // NaN or infinity cannot be clamped meaningfully, so it falls back to the default scale.
    if (!std::isfinite(scale)) return 1;
    return std::clamp(scale, WindowPreviewSizing::minimumScale, WindowPreviewSizing::maximumScale);
}

double storedScale(const std::optional<nlohmann::json>& value) {
    // A missing value, or any JSON value that is not a number, reads as 1.0. A stored number still
    // goes through repaired.
    return value && value->is_number() ? value->get<double>() : 1.0;
}

}  // namespace

WindowPreviewSizing::WindowPreviewSizing(double thumbnailScale, double iconScale)
    : thumbnailScale_(repaired(thumbnailScale)), iconScale_(repaired(iconScale)) {}

WindowPreviewSizing WindowPreviewSizing::fromStored(const std::optional<nlohmann::json>& thumbnail,
                                                    const std::optional<nlohmann::json>& icon) {
    return WindowPreviewSizing(storedScale(thumbnail), storedScale(icon));
}

SettingWrites WindowPreviewSizing::save() const {
    return {{std::string(thumbnailKey), thumbnailScale_}, {std::string(iconKey), iconScale_}};
}

double WindowPreviewSizing::cardWidth(WindowPreviewStyle style) const {
    switch (style) {
    // The card is the thumbnail plus 8 points on each side. At scale 1.0 that is 220 + 16 = 236.
    case WindowPreviewStyle::thumbnails: return thumbnailWidth() + 16;
    case WindowPreviewStyle::icons: return 132 + (iconSize(68) - 68);
    case WindowPreviewStyle::titles: return 380;
    }
    return 0;
}

double WindowPreviewSizing::cardHeight(WindowPreviewStyle style) const {
    // A smaller icon shrinks icon cards only; thumbnail and title cards keep their base height.
    switch (style) {
    // The card grows by the thumbnail's extra height, while the small icon adds height only when
    // it is scaled above 1.0. At thumbnail scale 1.5 this gives 235 + (217.5 - 145) = 235 + 72.5 =
    // 307.5.
    case WindowPreviewStyle::thumbnails: return 235 + (thumbnailHeight() - 145) + std::max(iconSize(18) - 18, 0.0);
    // Icon cards follow the icon size in both directions. At icon scale 0.75 the height is 170 +
    // (51 - 68) = 153.
    case WindowPreviewStyle::icons: return 170 + (iconSize(68) - 68);
    case WindowPreviewStyle::titles: return 58 + std::max(iconSize(34) - 34, 0.0);
    }
    return 0;
}

}  // namespace corvane
