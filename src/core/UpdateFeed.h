#pragma once
// What an update feed says, once its signature has been checked: the newest version and the
// page that tells about it. The feed is JSON: {"version": "1.2.0", "releasePage": "https://…"};
// other members are ignored, so later feeds can say more.
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

struct UpdateFeed {
    std::string version;      // dot-separated numbers, "1.2" or "1.2.0"
    std::string releasePage;  // an https URL (isHttpsURL)

    // None for bytes that are no JSON object, a version that is not one, or a release page that
    // is not https.
    static std::optional<UpdateFeed> parse(std::string_view bytes);

    friend bool operator==(const UpdateFeed&, const UpdateFeed&) = default;
};

// Numbers compared from the left; a missing number counts as 0 ("1.2" equals "1.2.0"). A version
// that does not read as dot-separated numbers is never newer.
bool isNewerVersion(std::string_view candidate, std::string_view current);

}  // namespace corvane
