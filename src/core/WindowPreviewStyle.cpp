/*
 * Gives each switcher style its stored name, its localized label and its base layout numbers.
 * fromRawValue finds a style by scanning allWindowPreviewStyles through rawValue, so parsing and
 * naming cannot drift apart. fromStored and save round-trip the style through the settings key.
 */
#include "WindowPreviewStyle.h"

#include "L10n.h"

namespace corvane::WindowPreviewStyleInfo {

std::string_view rawValue(WindowPreviewStyle style) {
    switch (style) {
    case WindowPreviewStyle::thumbnails: return "thumbnails";
    case WindowPreviewStyle::icons: return "icons";
    case WindowPreviewStyle::titles: return "titles";
    }
    // This is reached only for a value outside the enum, and it falls back to the default style's
    // name.
    return "thumbnails";
}

std::optional<WindowPreviewStyle> fromRawValue(std::string_view raw) {
    for (auto style : allWindowPreviewStyles)
        if (rawValue(style) == raw) return style;
    return std::nullopt;
}

WindowPreviewStyle fromStored(const std::optional<std::string>& stored) {
    // An absent setting and a name that matches no style both fall back to thumbnails.
    return stored ? fromRawValue(*stored).value_or(WindowPreviewStyle::thumbnails) : WindowPreviewStyle::thumbnails;
}

SettingWrites save(WindowPreviewStyle style) { return {{std::string(defaultsKey), std::string(rawValue(style))}}; }

std::string displayName(WindowPreviewStyle style) {
    switch (style) {
    case WindowPreviewStyle::thumbnails: return L10n::text("Thumbnails");
    case WindowPreviewStyle::icons: return L10n::text("App icons");
    case WindowPreviewStyle::titles: return L10n::text("Title list");
    }
    // A value outside the enum gets an empty label.
    return {};
}

bool requiresScreenRecording(WindowPreviewStyle style) { return style == WindowPreviewStyle::thumbnails; }

// Title rows sit closer together than cards do.
double spacing(WindowPreviewStyle style) { return style == WindowPreviewStyle::titles ? 6 : 12; }

double cardWidth(WindowPreviewStyle style) {
    switch (style) {
    // These base sizes equal what WindowPreviewSizing gives at both scales 1.0, for example 220 +
    // 16 = 236 for thumbnails.
    case WindowPreviewStyle::thumbnails: return 236;
    case WindowPreviewStyle::icons: return 132;
    case WindowPreviewStyle::titles: return 380;
    }
    return 0;
}

double cardHeight(WindowPreviewStyle style) {
    switch (style) {
    case WindowPreviewStyle::thumbnails: return 235;
    case WindowPreviewStyle::icons: return 170;
    case WindowPreviewStyle::titles: return 58;
    }
    return 0;
}

}  // namespace corvane::WindowPreviewStyleInfo
