#pragma once
// The text lookup through which every user-visible text passes. Keys are the English texts
// themselves; the compiled-in tables are "en" (only the texts whose English wording differs on
// Linux) and "zh-Hans" (every text).
//
// Placeholders in keys and translations:
//   "%@"   the next argument, in order;
//   "%N$@" the N-th argument (1-based), for translations whose word order differs from the
//          English one, e.g. "This will close all %@ windows in %@." is written
//          "将关闭“%2$@”中的全部 %1$@ 个窗口。";
//   "%%"   a literal "%".
// Arguments are filled in by hand, never through printf: an argument is inserted as it is, so a
// "%@" or "%s" inside it stays literal. A text looked up without arguments is returned as it
// stands (a "%" in it is shown unchanged). A placeholder without a matching argument stays as
// written; surplus arguments are ignored.
#include <concepts>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace corvane::L10n {

inline constexpr std::string_view english = "en";
inline constexpr std::string_view simplifiedChinese = "zh-Hans";

// The display text of `key` in the current language; the key itself when the table has no entry.
std::string text(std::string_view key, const std::vector<std::string>& args = {});

template <class T>
concept TextArgument = std::convertible_to<T, std::string_view> ||
                       (std::is_integral_v<std::remove_cvref_t<T>> && !std::is_same_v<std::remove_cvref_t<T>, bool> &&
                        !std::is_same_v<std::remove_cvref_t<T>, char>);

template <TextArgument T>
std::string argument(T&& value) {
    if constexpr (std::convertible_to<T, std::string_view>)
        return std::string(std::string_view(value));
    else
        return std::to_string(value);  // counts are shown in decimal
}

// L10n::text("Found %@ windows", windows.size()), L10n::text("Close %@", title).
template <TextArgument First, TextArgument... Rest>
std::string text(std::string_view key, First&& first, Rest&&... rest) {
    return text(key, std::vector<std::string>{argument(std::forward<First>(first)), argument(std::forward<Rest>(rest))...});
}

// Fills the placeholders of `format` (rules above). Exposed for the tables' own checks.
std::string fill(std::string_view format, const std::vector<std::string>& args);

// "zh-Hans" when the first supported entry of `preferredLanguages` is Simplified Chinese
// (zh_CN, zh_SG, zh_Hans, zh-Hans-*, in any case, with '_' or '-', codeset and modifier
// ignored); "en" otherwise. Unsupported entries (fr_FR, zh_TW, zh-Hant) are skipped.
std::string_view languageFor(const std::vector<std::string>& preferredLanguages);

// The user's preferred languages as gettext reads them: the LANGUAGE list (colon-separated)
// first, then the message locale from LC_ALL, else LC_MESSAGES, else LANG. LANGUAGE is ignored
// when the locale is "C" or "POSIX". `getenv` answers one variable (nullptr when unset).
std::vector<std::string> preferredLanguagesFromEnvironment(const std::function<const char*(const char*)>& getenv);
std::vector<std::string> preferredLanguagesFromEnvironment();

// The current language, chosen from the environment on first use unless set before.
std::string_view language();
// Sets the current language; accepts a language or locale name ("zh-Hans", "zh_CN.UTF-8", "en").
void setLanguage(std::string_view languageOrLocale);

struct Translation {
    std::string_view key;
    std::string_view text;
};
// The compiled-in table of a language; empty for a language without one.
std::span<const Translation> table(std::string_view language);
bool hasTranslation(std::string_view key, std::string_view language);

}  // namespace corvane::L10n
