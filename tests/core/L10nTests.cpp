/*
 * Checks the localisation layer. This covers hand-written placeholder filling and lookup in the
 * current language with fallback to the key. It also covers choosing a language from locale names
 * and from the environment, and the consistency of the translation tables. A text scanner walks
 * the real source tree and requires a Simplified Chinese entry for every literal key passed to
 * L10n::text. The current language is process-wide state, so tests that change it use a fixture
 * that puts it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "core/L10n.h"

using namespace corvane;

namespace {

// Restores the process-wide language after each test.
class L10nTest : public ::testing::Test {
protected:
    void TearDown() override { L10n::setLanguage(saved_); }

private:
    // Initialised when the fixture is constructed, before the test body runs, so TearDown restores
    // the language that was active beforehand.
    std::string saved_{L10n::language()};
};

// The first-argument literals of every `L10n::text("...")` call in a C++ source text, with
// escapes resolved and adjacent literals joined as the compiler joins them.
std::vector<std::string> lookedUpLiterals(std::string_view source) {
    // A plain text search, so namespace-qualified calls match too, as would any occurrence inside
    // a comment or string.
    static constexpr std::string_view call = "L10n::text(";
    std::vector<std::string> keys;
    // The next search starts one past the last match.
    for (auto at = source.find(call); at != std::string_view::npos; at = source.find(call, at + 1)) {
        std::size_t i = at + call.size();
        auto skipSpace = [&] {
            while (i < source.size() && std::isspace(static_cast<unsigned char>(source[i]))) ++i;
        };
        skipSpace();
        // A first argument that is not a string literal, such as a variable, is skipped.
        if (i >= source.size() || source[i] != '"') continue;  // not a literal key
        std::string key;
        // The outer loop keeps reading while the next non-space character is a quote, joining
        // adjacent literals such as "a" "b" into one key.
        while (i < source.size() && source[i] == '"') {
            for (++i; i < source.size() && source[i] != '"'; ++i) {
                // A backslash that is the last character of the text is kept as written.
                if (source[i] != '\\' || i + 1 == source.size()) {
                    key += source[i];
                    continue;
                }
                char escaped = source[++i];
                // Only \n and \t become control characters; any other escaped character, such as
                // \" or \\, is kept as itself, so an escaped quote does not end the literal.
                key += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            }
            // Steps past the closing quote; with an unterminated literal i is already at the end,
            // and skipSpace tolerates that.
            ++i;
            skipSpace();
        }
        keys.push_back(key);
    }
    return keys;
}

std::string readFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes unchanged, which suits the byte-wise scan.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(L10nFill, PlaceholdersAreFilledByHand) {
    struct Case {
        std::string_view format;
        std::vector<std::string> args;
        std::string expected;
    };
    // The table expects %@ to take arguments in turn and %n$@ to take argument n. Filled-in text
    // is never scanned again, and %% becomes %. Unknown sequences, placeholders without an
    // argument, and positions 0 or past the end stay as written; an invalid positional does not
    // use up the next %@. Surplus arguments are ignored.
    for (const auto& c : std::vector<Case>{
             {"Found %@ windows", {"3"}, "Found 3 windows"},
             {"%@ already belongs to %@.", {"Editor", "Work"}, "Editor already belongs to Work."},
             {"将关闭“%2$@”中的全部 %1$@ 个窗口。", {"3", "Work"}, "将关闭“Work”中的全部 3 个窗口。"},
             {"%2$@ / %1$@ / %2$@", {"a", "b"}, "b / a / b"},
             {"Close %@", {"50%@ %s %1$@ %%"}, "Close 50%@ %s %1$@ %%"},  // an argument is never re-read
             {"%@%@", {"%", "@"}, "%@"},
             {"100%% of %@", {"it"}, "100% of it"},
             {"%d %@ %", {"x"}, "%d x %"},  // unknown sequences stay as written
             {"%@ and %@", {"only"}, "only and %@"},  // a placeholder without argument stays visible
             {"%3$@ %0$@ %@", {"a"}, "%3$@ %0$@ a"},
             {"%@", {"a", "surplus"}, "a"},
         })
        EXPECT_EQ(L10n::fill(c.format, c.args), c.expected) << c.format;
}

TEST_F(L10nTest, LooksUpTheCurrentLanguageAndFallsBackToTheKey) {
    L10n::setLanguage("en");
    EXPECT_EQ(L10n::text("Ready"), "Ready");
    // A numeric argument is converted to text before filling.
    EXPECT_EQ(L10n::text("Found %@ windows", 12), "Found 12 windows");
    // The English table itself rewords some keys, so English output can differ from the key.
    EXPECT_EQ(L10n::text("Accessibility permission is required"), "No window manager to work with");
    EXPECT_EQ(L10n::text("Shortcut must include Command, Option, or Control"), "Shortcut must include Super, Alt, or Ctrl");
    EXPECT_EQ(L10n::text("A text nobody translated: %@", std::string("x")), "A text nobody translated: x");
    // With no arguments the text is shown without filling, so "%@" stays visible even where one
    // argument would fill it, as on the line above.
    EXPECT_EQ(L10n::text("Scale 100% %@"), "Scale 100% %@");  // no arguments: shown unformatted

    L10n::setLanguage("zh_CN.UTF-8");
    // The locale name is reduced to the language code the tables use.
    EXPECT_EQ(L10n::language(), "zh-Hans");
    EXPECT_EQ(L10n::text("Found %@ windows", {"3"}), "找到 3 个窗口");
    // The translation uses positional placeholders, so 4 fills %1$@ and "Work" fills %2$@ even
    // though they appear in reverse order.
    EXPECT_EQ(L10n::text("This will close all %@ windows in %@.", 4, "Work"), "将关闭“Work”中的全部 4 个窗口。");
    EXPECT_EQ(L10n::text("Resized tab group to %@ × %@", 800, 600), "已将标签组大小调整为 800 × 600");
    // An argument that itself contains placeholders is inserted verbatim.
    EXPECT_EQ(L10n::text("Close %@", "%1$@ %@"), "关闭 %1$@ %@");
    EXPECT_EQ(L10n::text("A text nobody translated"), "A text nobody translated");
}

TEST(L10nLanguage, ChoosesSimplifiedChineseOnlyForSimplifiedChineseLocales) {
    struct Case {
        std::vector<std::string> preferred;
        std::string_view expected;
    };
    // The table expects Simplified Chinese for a Hans script, or for region CN or SG when no
    // script is given; a Hant script or a TW or HK region falls to English. Case, separator,
    // codeset and modifier do not matter. Preferences are tried in order, and unsupported or empty
    // entries are skipped, so zh_TW before zh_CN still gives Chinese. English counts as supported
    // and wins when it comes first.
    for (const auto& c : std::vector<Case>{
             {{"zh_CN.UTF-8"}, "zh-Hans"},
             {{"zh_SG"}, "zh-Hans"},
             {{"zh_Hans"}, "zh-Hans"},
             {{"ZH-hans-HK"}, "zh-Hans"},
             {{"zh-Hans-TW"}, "zh-Hans"},  // the script decides over the region
             {{"zh_CN.GB18030@stroke"}, "zh-Hans"},
             {{"zh_TW.UTF-8"}, "en"},
             {{"zh_HK"}, "en"},
             {{"zh-Hant-CN"}, "en"},
             {{"fr_FR.UTF-8"}, "en"},
             {{"C"}, "en"},
             {{}, "en"},
             {{"", "zh_CN"}, "zh-Hans"},
             {{"fr_FR", "zh_CN.UTF-8"}, "zh-Hans"},  // unsupported languages are skipped
             {{"en_GB", "zh_CN"}, "en"},
             {{"zh_TW", "zh_CN"}, "zh-Hans"},
         })
        EXPECT_EQ(L10n::languageFor(c.preferred), c.expected) << ::testing::PrintToString(c.preferred);
}

TEST(L10nLanguage, ReadsTheEnvironmentInGettextPrecedence) {
    using Environment = std::map<std::string, std::string>;
    struct Case {
        Environment environment;
        std::vector<std::string> expected;
    };
    // The table expects the locale to come from LC_ALL, then LC_MESSAGES, then LANG, with empty
    // values counting as unset. A colon-separated LANGUAGE list, minus its empty entries, goes
    // before that locale, but it is ignored when the locale is C or C.UTF-8.
    for (const auto& c : std::vector<Case>{
             {{}, {}},
             {{{"LANG", "zh_CN.UTF-8"}}, {"zh_CN.UTF-8"}},
             {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_CN.UTF-8"}}, {"zh_CN.UTF-8"}},
             {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "zh_SG"}}, {"zh_SG"}},
             {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", ""}}, {"en_US.UTF-8"}},  // empty counts as unset
             {{{"LANGUAGE", "fr:zh_CN::en"}, {"LANG", "de_DE.UTF-8"}}, {"fr", "zh_CN", "en", "de_DE.UTF-8"}},
             {{{"LANGUAGE", "zh_CN"}}, {"zh_CN"}},
             {{{"LANGUAGE", "zh_CN"}, {"LC_ALL", "C"}}, {"C"}},  // LANGUAGE is ignored for the C locale
             {{{"LANGUAGE", "zh_CN"}, {"LANG", "C.UTF-8"}}, {"C.UTF-8"}},
         }) {
        // The lookup reads the case map instead of the process environment and returns nullptr for
        // absent names.
        auto preferred = L10n::preferredLanguagesFromEnvironment([&](const char* name) -> const char* {
            auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        });
        EXPECT_EQ(preferred, c.expected) << ::testing::PrintToString(c.environment);
    }
    // The two read together: LANGUAGE's French is skipped, its Chinese wins over LANG.
    EXPECT_EQ(L10n::languageFor({"fr", "zh_CN", "en_US.UTF-8"}), "zh-Hans");
}

TEST(L10nTables, KeysAreUniqueAndTranslationsKeepTheirPlaceholders) {
    // Every table must have unique keys and no empty translation.
    for (auto language : {L10n::english, L10n::simplifiedChinese}) {
        std::set<std::string_view> keys;
        for (const auto& [key, text] : L10n::table(language)) {
            EXPECT_TRUE(keys.insert(key).second) << language << " repeats " << key;
            EXPECT_FALSE(text.empty()) << key;
            // Fill key and translation with distinct markers: each argument must be shown exactly
            // as often as the key shows it, and no placeholder may be left over.
            std::vector<std::string> markers;
            // Nine distinct markers, so positions up to nine are covered; a translation may
            // reorder its arguments but must show each one as often as the key does.
            for (int i = 1; i <= 9; ++i) markers.push_back("<arg" + std::to_string(i) + ">");
            auto filledKey = L10n::fill(key, markers);
            auto filledText = L10n::fill(text, markers);
            for (const auto& m : markers) {
                auto count = [&](const std::string& s) {
                    std::size_t n = 0;
                    // Counts possibly overlapping occurrences by restarting one past each match.
                    for (auto at = s.find(m); at != std::string::npos; at = s.find(m, at + 1)) ++n;
                    return n;
                };
                EXPECT_EQ(count(filledText), count(filledKey)) << language << ": " << key << " -> " << text << " for " << m;
            }
        }
    }
    // A language without a table yields an empty one.
    EXPECT_TRUE(L10n::table("fr").empty());
    // The English table only rewords texts that exist, so each of them is translated too.
    for (const auto& entry : L10n::table(L10n::english))
        EXPECT_TRUE(L10n::hasTranslation(entry.key, L10n::simplifiedChinese)) << entry.key;
    EXPECT_TRUE(L10n::hasTranslation("Left Half", "zh-Hans"));
    EXPECT_FALSE(L10n::hasTranslation("Left Half", "fr"));
    // Keys are case-sensitive: "Left half" is not "Left Half".
    EXPECT_FALSE(L10n::hasTranslation("Left half", "zh-Hans"));
}

TEST(L10nTables, ScannerFindsLiteralKeys) {
    // The sample covers a call broken over lines, escapes, joined adjacent literals, a non-literal
    // argument that must be skipped, and a namespace-qualified call.
    auto keys = lookedUpLiterals(R"cpp(
        status = L10n::text("Ready");
        L10n::text(
            "Close %@", title);
        L10n::text("Say \"hi\"\n" "and more", {a});
        L10n::text(layout.title);
        corvane::L10n::text("Grouped");
    )cpp");
    EXPECT_EQ(keys, (std::vector<std::string>{"Ready", "Close %@", "Say \"hi\"\nand more", "Grouped"}));
}

// Every literal text looked up anywhere in the sources needs a Simplified Chinese entry.
TEST(L10nTables, EveryLookedUpTextHasASimplifiedChineseTranslation) {
    // The source directory comes from a compile-time macro; ASSERT stops the test here if it does
    // not exist.
    const std::filesystem::path sources = VELMORA_SOURCE_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(sources)) << sources;
    std::size_t scanned = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
        auto extension = entry.path().extension();
        // Only regular .cpp and .h files are scanned.
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        ++scanned;
        for (const auto& key : lookedUpLiterals(readFile(entry.path())))
            EXPECT_TRUE(L10n::hasTranslation(key, L10n::simplifiedChinese))
                << entry.path().lexically_relative(sources).string() << " looks up \"" << key << "\" without a zh-Hans entry";
    }
    // Keeps the test from passing vacuously when the directory contains no sources.
    EXPECT_GT(scanned, 0u);
}
