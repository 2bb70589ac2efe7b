/*
 * Cleans observed window titles for display. Every title is trimmed. For a listed code editor, a
 * trailing separator followed by the editor's name is cut, and the text after the rightmost
 * remaining separator is kept as the folder or workspace name. updatedTitle builds on displayTitle
 * and reports only real changes.
 */
#include "WindowTitlePolicy.h"

#include <algorithm>
#include <array>

#include "TextTrimming.h"

namespace corvane::WindowTitlePolicy {

namespace {

constexpr std::array<std::string_view, 5> linuxEditorIDs{"code", "code-oss", "codium", "code-insiders",
                                                         "com.visualstudio.code"};
// Longer names first, so "Visual Studio Code - Insiders" is not cut to its "Visual Studio Code" part.
constexpr std::array<std::string_view, 4> editorApplicationNames{"Visual Studio Code - Insiders", "Visual Studio Code",
                                                                 "Code - OSS", "VSCodium"};
// Both the em dash and the hyphen form are accepted, each matched together with its surrounding
// spaces.
constexpr std::array<std::string_view, 2> separators{" \u2014 ", " - "};

std::string_view withoutApplicationSuffix(std::string_view title) {
    for (auto name : editorApplicationNames)
        for (auto separator : separators) {
            // The suffix counts only when it is a separator immediately followed by the whole name
            // at the very end. A title that ends in the name without a separator before it is left
            // unchanged.
            auto suffixLength = separator.size() + name.size();
            if (title.size() >= suffixLength && title.ends_with(name) &&
                title.substr(title.size() - suffixLength, separator.size()) == separator)
                return title.substr(0, title.size() - suffixLength);
        }
    return title;
}

bool isEditor(std::string_view bundleIdentifier) {
    // Identifiers starting with the prefix cover its variants, while every other identifier must
    // match exactly.
    return bundleIdentifier.starts_with("com.microsoft.VSCode") || bundleIdentifier == "com.visualstudio.code.oss" ||
           std::ranges::find(linuxEditorIDs, bundleIdentifier) != linuxEditorIDs.end();
}

}  // namespace

std::string displayTitle(std::string_view observed, std::string_view bundleIdentifier) {
    auto trimmed = trimmedWhitespaceAndNewlines(observed);
    if (!isEditor(bundleIdentifier)) return trimmed;
    // A window with nothing open is titled with the bare application name, which itself holds " - ".
    if (std::ranges::find(editorApplicationNames, trimmed) != editorApplicationNames.end()) return trimmed;

    std::string_view title = withoutApplicationSuffix(trimmed);
    // The separator occurrence that starts furthest right ends the folder or workspace name's prefix.
    std::optional<std::size_t> lastStart;
    std::size_t lastLength = 0;
    for (auto separator : separators) {
        auto at = title.rfind(separator);
        // Keeping the larger position across both separators picks whichever separator occurs
        // last. For "x - y — z", " - " is at 1 and " — " is at 5, so the result is "z".
        if (at != std::string_view::npos && (!lastStart || at > *lastStart)) {
            lastStart = at;
            lastLength = separator.size();
        }
    }
    if (lastStart) {
        auto workspace = trimmedWhitespaceAndNewlines(title.substr(*lastStart + lastLength));
        // A separator at the very end leaves an empty name, so the whole suffix-stripped title is
        // kept instead.
        if (!workspace.empty()) return workspace;
    }
    return std::string(title);
}

std::optional<std::string> updatedTitle(std::string_view current, const std::optional<std::string>& observed,
                                        std::string_view bundleIdentifier) {
    if (!observed) return std::nullopt;
    auto title = displayTitle(*observed, bundleIdentifier);
    // Blank titles never replace the current one, and an unchanged title reports nothing, so
    // callers update only on a real change.
    if (title.empty() || title == current) return std::nullopt;
    return title;
}

}  // namespace corvane::WindowTitlePolicy
