#pragma once
// What is remembered of one member window of a saved group, so it can be found again after a relaunch.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace corvane {

struct SavedWindowMember {
    std::optional<std::uint32_t> windowNumber;
    std::string bundleIdentifier;
    std::string appName;
    std::string title;

    // windowNumber is left out when absent, so it never reads back as 0.
    nlohmann::json toJson() const;
    static std::optional<SavedWindowMember> fromJson(const nlohmann::json& j);

    friend bool operator==(const SavedWindowMember&, const SavedWindowMember&) = default;
};

// Whether `current` still holds the window `old` remembered: same application, and the same window
// number when both have one, or the same title when neither has one.
bool isSameSavedWindow(const SavedWindowMember& old, const SavedWindowMember& current);

// The members of `old` that `current` no longer holds, in `old`'s order.
std::vector<SavedWindowMember> savedMembersNoLongerPresent(const std::vector<SavedWindowMember>& old,
                                                           const std::vector<SavedWindowMember>& current);

}  // namespace corvane
