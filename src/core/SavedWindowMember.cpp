/*
 * Encodes and decodes a remembered member window as JSON. It also compares saved members with
 * current ones to find the windows a group no longer holds.
 */
#include "core/SavedWindowMember.h"

#include <algorithm>

#include "core/JsonFields.h"

namespace corvane {

nlohmann::json SavedWindowMember::toJson() const {
    nlohmann::json j = {{"bundleIdentifier", bundleIdentifier}, {"appName", appName}, {"title", title}};
    // Only written when present, so fromJson reads it back as absent rather than as a number.
    if (windowNumber) j["windowNumber"] = *windowNumber;
    return j;
}

std::optional<SavedWindowMember> SavedWindowMember::fromJson(const nlohmann::json& j) {
    using namespace JsonFields;
    Reader reader(j);
    SavedWindowMember m;
    m.windowNumber = reader.optional("windowNumber", decodeUInt32);
    m.bundleIdentifier = reader.required("bundleIdentifier", decodeString);
    m.appName = reader.required("appName", decodeBoundedString);
    m.title = reader.required("title", decodeBoundedString);
    if (!reader.ok()) return std::nullopt;
    return m;
}

bool isSameSavedWindow(const SavedWindowMember& old, const SavedWindowMember& current) {
    if (old.bundleIdentifier != current.bundleIdentifier) return false;
    if (old.windowNumber && current.windowNumber) return *old.windowNumber == *current.windowNumber;
    // A numbered member and an unnumbered one never match, even with the same title. Example: old
    // {7, "Docs"} against current {no number, "Docs"} gives false.
    return !old.windowNumber && !current.windowNumber && old.title == current.title;
}

std::vector<SavedWindowMember> savedMembersNoLongerPresent(const std::vector<SavedWindowMember>& old,
                                                           const std::vector<SavedWindowMember>& current) {
    std::vector<SavedWindowMember> removed;
    // Each old member is checked against every current member, so the cost grows with the product
    // of the two sizes.
    for (const auto& o : old)
        if (std::none_of(current.begin(), current.end(), [&](const auto& c) { return isSameSavedWindow(o, c); }))
            removed.push_back(o);
    return removed;
}

}  // namespace corvane
