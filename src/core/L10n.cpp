/*
 * Chooses the display language from the environment or an explicit setting, and looks texts up in
 * the compiled-in tables, filling placeholders by hand. The current language is an atomic pointer
 * to one of the two static language names, chosen on first use by language() unless setLanguage
 * stored one first; text() reads it on every call.
 */
#include "L10n.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <unordered_map>

namespace corvane::L10n {

namespace {

using Lookup = std::unordered_map<std::string_view, std::string_view>;

Lookup makeLookup(std::span<const Translation> entries) {
    Lookup lookup;
    for (const auto& e : entries) lookup.emplace(e.key, e.text);
    return lookup;
}

const Lookup& lookupFor(std::string_view language) {
    // Built once, on first use; any language but Simplified Chinese uses the English map, and a
    // key listed twice keeps its first text.
    static const Lookup en = makeLookup(table(english));
    static const Lookup zh = makeLookup(table(simplifiedChinese));
    return language == simplifiedChinese ? zh : en;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

enum class Match { english, simplifiedChinese, unsupported };

// One entry of a preferred-language list: "zh_CN.UTF-8", "zh-Hans-HK", "en_US@euro", "C".
Match match(std::string_view entry) {
    // Codeset and modifier are cut first, so "zh_CN.UTF-8" gives the parts zh and cn, and
    // "en_US@euro" gives en and us.
    entry = entry.substr(0, entry.find_first_of(".@"));
    std::vector<std::string> parts;
    // Runs once more than there are separators, so an empty entry still yields one empty part and
    // front() always exists.
    for (std::size_t start = 0; start <= entry.size();) {
        auto end = entry.find_first_of("_-", start);
        if (end == std::string_view::npos) end = entry.size();
        parts.push_back(lower(entry.substr(start, end - start)));
        start = end + 1;
    }
    const auto& languageCode = parts.front();
    if (languageCode == "c" || languageCode == "posix" || languageCode == "en") return Match::english;
    if (languageCode != "zh") return Match::unsupported;
    // The first script or region part decides: "zh-Hant-CN" is unsupported, and so is a bare "zh".
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const auto& p = parts[i];
        if (p == "hans") return Match::simplifiedChinese;
        if (p == "hant") return Match::unsupported;
        if (p == "cn" || p == "sg") return Match::simplifiedChinese;
    }
    return Match::unsupported;
}

// Null until a language is chosen; it only ever points at english or simplifiedChinese, which have
// static storage.
std::atomic<const std::string_view*> current{nullptr};

const std::string_view* stored(std::string_view language) {
    return language == simplifiedChinese ? &simplifiedChinese : &english;
}

}  // namespace

std::string fill(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size();) {
        // A lone '%' at the very end is copied as it is.
        if (format[i] != '%' || i + 1 == format.size()) {
            out += format[i++];
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        if (format[i + 1] == '@') {
            if (next < args.size())
                out += args[next++];
            else
                out += "%@";
            i += 2;
            continue;
        }
        // "%N$@"
        std::size_t j = i + 1, index = 0;
        while (j < format.size() && format[j] >= '0' && format[j] <= '9' && index < 1000) index = index * 10 + std::size_t(format[j++] - '0');
        // Example: "%2$@ of %1$@" with a, b gives "b of a". An index of 0 or past the arguments,
        // or no "$@" after the digits, falls through and the '%' and digits are copied as written;
        // the digit loop stops once the index reaches 1000.
        if (j > i + 1 && j + 1 < format.size() && format[j] == '$' && format[j + 1] == '@' && index >= 1 && index <= args.size()) {
            out += args[index - 1];
            i = j + 2;
            continue;
        }
        out += format[i++];
    }
    return out;
}

std::string text(std::string_view key, const std::vector<std::string>& args) {
    const auto& lookup = lookupFor(language());
    auto found = lookup.find(key);
    // A missing key is shown as the key itself, and without arguments not even "%%" is collapsed.
    std::string_view format = found == lookup.end() ? key : found->second;
    return args.empty() ? std::string(format) : fill(format, args);
}

std::string_view languageFor(const std::vector<std::string>& preferredLanguages) {
    for (const auto& entry : preferredLanguages) {
        if (entry.empty()) continue;
        switch (match(entry)) {
        case Match::english: return english;
        case Match::simplifiedChinese: return simplifiedChinese;
        case Match::unsupported: break;
        }
    }
    return english;
}

std::vector<std::string> preferredLanguagesFromEnvironment(const std::function<const char*(const char*)>& getenv) {
    auto value = [&](const char* name) {
        const char* v = getenv(name);
        return std::string(v ? v : "");
    };
    std::string locale;
    // The first non-empty of these is the locale; e.g. LANGUAGE "zh_CN::en" with LANG
    // "fr_FR.UTF-8" gives zh_CN, en, fr_FR.UTF-8, the empty segment dropped.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (locale = value(name); !locale.empty()) break;

    std::vector<std::string> languages;
    // "C.UTF-8" counts as plain too, so LANGUAGE is ignored for it.
    bool plainLocale = locale == "C" || locale == "POSIX" || locale.starts_with("C.");
    if (!plainLocale) {
        std::string list = value("LANGUAGE");
        for (std::size_t start = 0; start < list.size();) {
            auto end = std::min(list.find(':', start), list.size());
            if (end > start) languages.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    if (!locale.empty()) languages.push_back(locale);
    return languages;
}

std::vector<std::string> preferredLanguagesFromEnvironment() {
    return preferredLanguagesFromEnvironment([](const char* name) -> const char* { return std::getenv(name); });
}

std::string_view language() {
    if (auto chosen = current.load()) return *chosen;
    const std::string_view* expected = nullptr;
    // If setLanguage stored a choice meanwhile, the exchange fails and that choice is kept.
    current.compare_exchange_strong(expected, stored(languageFor(preferredLanguagesFromEnvironment())));
    return *current.load();
}

void setLanguage(std::string_view languageOrLocale) {
    // One entry only, so an unsupported name sets English.
    current.store(stored(languageFor({std::string(languageOrLocale)})));
}

bool hasTranslation(std::string_view key, std::string_view language) {
    // Scans the given language's table directly, not the current language's map.
    auto entries = table(language);
    return std::any_of(entries.begin(), entries.end(), [&](const Translation& t) { return t.key == key; });
}

}  // namespace corvane::L10n
