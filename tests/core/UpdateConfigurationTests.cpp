/*
 * Checks the update settings and the feed. A configuration is formed only from an HTTPS feed
 * address that has a host, together with a public key in canonical standard Base64 that decodes to
 * exactly 32 bytes. The feed must be a JSON object with a dotted numeric version and an HTTPS
 * release page. Versions are compared number by number.
 */
#include <gtest/gtest.h>

#include "core/Base64.h"
#include "core/UpdateConfiguration.h"
#include "core/UpdateFeed.h"

using namespace corvane;

namespace {

// Standard Base64 of n bytes 0x00..n-1, written out so the test does not lean on the decoder.
const std::string key32 = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";
// key31 and key33 sit one byte either side of the required 32.
const std::string key31 = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHg==";
const std::string key33 = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8g";

}  // namespace

TEST(UpdateConfiguration, AcceptsOnlyAnHttpsFeedWithAHostAndA32ByteKey) {
    struct Case {
        std::optional<std::string> feed;
        std::optional<std::string> key;
        bool valid;
    };
    // The table expects the scheme to match in any case and allows user info, a bracketed IPv6
    // host, a port, a query and a fragment. It rejects an empty host after user info, empty
    // brackets, a missing "//", a space, a missing scheme and an absent feed. Keys without
    // padding, with a trailing newline, in the URL-safe alphabet, of the right length but not
    // Base64, empty or absent are rejected too.
    for (const auto& c : std::vector<Case>{
             {"https://updates.velmora.app/feed.json", key32, true},
             {"HTTPS://updates.velmora.app/feed.json", key32, true},  // the scheme is compared in lower case
             {"HtTpS://user@[::1]:8443/feed?x=1#top", key32, true},
             {"https://127.0.0.1:4443", key32, true},
             {"http://updates.velmora.app/feed.json", key32, false},
             {"ftp://updates.velmora.app/feed.json", key32, false},
             {"https:///feed.json", key32, false},  // no host
             {"https://user@:443/feed.json", key32, false},
             {"https://[]/feed.json", key32, false},
             {"https:updates.velmora.app/feed.json", key32, false},
             {"https://updates velmora.app/feed.json", key32, false},
             {"updates.velmora.app/feed.json", key32, false},
             {"", key32, false},
             {std::nullopt, key32, false},
             {"https://updates.velmora.app/feed.json", std::nullopt, false},
             {"https://updates.velmora.app/feed.json", key31, false},
             {"https://updates.velmora.app/feed.json", key33, false},
             {"https://updates.velmora.app/feed.json", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8", false},  // no padding
             {"https://updates.velmora.app/feed.json", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=\n", false},
             {"https://updates.velmora.app/feed.json", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh_=", false},  // URL-safe
             {"https://updates.velmora.app/feed.json", "not base64 at all, but forty-four chars long", false},
             {"https://updates.velmora.app/feed.json", "", false},
         }) {
        const auto configuration = UpdateConfiguration::make(c.feed, c.key);
        EXPECT_EQ(configuration.has_value(), c.valid) << c.feed.value_or("(none)") << " " << c.key.value_or("(none)");
        if (configuration) {
            // The feed and key are stored as given, so the upper-case scheme survives.
            EXPECT_EQ(configuration->feedURL, *c.feed);  // kept as given
            EXPECT_EQ(configuration->publicKey, *c.key);
            // A valid configuration's key decodes to the 32 bytes checked above.
            EXPECT_EQ(configuration->publicKeyBytes().size(), 32u);
        }
    }
}

TEST(Base64, DecodesOnlyCanonicalStandardBase64) {
    struct Case {
        std::string text;
        std::optional<std::string> bytes;
    };
    // The table expects empty text to decode to nothing. Padding must bring the length to a
    // multiple of four and may be followed by nothing else. Unused bits in the last character must
    // be zero, which is why "Zh==" fails where "Zg==" decodes. Spaces and the URL-safe characters
    // are rejected.
    for (const auto& c : std::vector<Case>{
             {"", ""},
             {"Zg==", "f"},
             {"Zm8=", "fo"},
             {"Zm9v", "foo"},
             {"+/8=", std::string("\xfb\xff")},
             {"Zh==", std::nullopt},  // bits left over after the last byte
             {"Zm9=", std::nullopt},
             {"Zg=", std::nullopt},
             {"Zg===", std::nullopt},
             {"Z===", std::nullopt},
             {"Zg=a", std::nullopt},
             {"Zm 9v", std::nullopt},
             {"-_8=", std::nullopt},
         })
        EXPECT_EQ(Base64::decode(c.text), c.bytes) << c.text;
}

TEST(UpdateFeed, ReadsTheVersionAndAnHttpsReleasePage) {
    using Feed = std::optional<UpdateFeed>;
    struct Case {
        std::string bytes;
        Feed expected;
    };
    // The table expects extra fields to be ignored and the release page's scheme to be HTTPS in
    // any case. The version must be a non-empty text of dotted numbers, not a JSON number or a
    // text with a suffix. A missing field, a top-level array, truncated JSON or empty input gives
    // nullopt.
    for (const auto& c : std::vector<Case>{
             {R"({"version":"1.2.0","releasePage":"https://velmora.app/releases/1.2.0"})",
              UpdateFeed{"1.2.0", "https://velmora.app/releases/1.2.0"}},
             {R"({"version":"2","releasePage":"HTTPS://velmora.app/r","notes":"later feeds may say more"})",
              UpdateFeed{"2", "HTTPS://velmora.app/r"}},
             {R"({"version":"1.2.0","releasePage":"http://velmora.app/r"})", std::nullopt},
             {R"j({"version":"1.2.0","releasePage":"javascript:alert(1)"})j", std::nullopt},
             {R"({"version":"1.2.0"})", std::nullopt},
             {R"({"version":1.2,"releasePage":"https://velmora.app/r"})", std::nullopt},
             {R"({"version":"1.2-beta","releasePage":"https://velmora.app/r"})", std::nullopt},
             {R"({"version":"","releasePage":"https://velmora.app/r"})", std::nullopt},
             {R"(["1.2.0","https://velmora.app/r"])", std::nullopt},
             {R"({"version":"1.2.0","releasePage":"https://velmora.app/r")", std::nullopt},
             {"", std::nullopt},
         })
        EXPECT_EQ(UpdateFeed::parse(c.bytes), c.expected) << c.bytes;
}

TEST(UpdateFeed, ComparesVersionsNumberByNumber) {
    struct Case {
        const char* candidate;
        const char* current;
        bool newer;
    };
    // The table expects each dot-separated part to be compared as a number, with missing trailing
    // parts counting as 0. A candidate with an empty part, a trailing dot, a letter prefix, five
    // parts or a number too large to fit is never newer.
    for (const auto& c : std::vector<Case>{
             {"0.2.0", "0.1.0", true},
             {"0.10.0", "0.9.9", true},  // numbers, not text
             {"1", "0.99.99", true},
             {"0.1.0.1", "0.1.0", true},
             {"0.1.0", "0.1.0", false},
             {"0.1", "0.1.0", false},  // a missing number counts as 0
             {"0.0.9", "0.1.0", false},
             {"1..0", "0.1.0", false},
             {"1.0.", "0.1.0", false},
             {"v1.0", "0.1.0", false},
             {"1.0.0.0.0", "0.1.0", false},
             {"9999999999", "0.1.0", false},  // does not fit: never newer
         })
        EXPECT_EQ(isNewerVersion(c.candidate, c.current), c.newer) << c.candidate << " against " << c.current;
}
