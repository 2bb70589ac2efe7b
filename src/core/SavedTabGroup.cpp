/*
 * Converts saved tab groups to and from JSON and merges records that share an id. Decoding asks a
 * Reader for every field and checks it once at the end. Merging keeps the first record of each id
 * in its place and folds the members of later duplicates into it with addMissing, which also drops
 * repeated numbered windows.
 */
#include "core/SavedTabGroup.h"

#include "core/JsonFields.h"

#include <algorithm>
#include <unordered_map>

namespace corvane {

namespace {

std::optional<std::vector<SavedWindowMember>> membersFromJson(const nlohmann::json& j) {
    return JsonFields::decodeArray(j, SavedWindowMember::fromJson);
}

std::optional<Uuid> uuidFromJson(const nlohmann::json& j) {
    auto text = JsonFields::decodeString(j);
    // A string that is not a valid UUID gives none, so the required id fails the record.
    return text ? Uuid::fromString(*text) : std::nullopt;
}

// Appends each member of `from` that `into` lacks; a numbered member counts once however often it comes.
void addMissing(std::vector<SavedWindowMember>& into, const std::vector<SavedWindowMember>& from) {
    // Members without a window number are always appended, even when an equal one is already
    // there. Numbered ones are compared as whole members, so the same number with a different
    // title still counts as new.
    for (const auto& m : from)
        if (!m.windowNumber || std::find(into.begin(), into.end(), m) == into.end()) into.push_back(m);
}

std::vector<SavedWindowMember> withoutRepeatedWindows(const std::vector<SavedWindowMember>& members) {
    std::vector<SavedWindowMember> out;
    addMissing(out, members);
    return out;
}

}  // namespace

std::vector<SavedTabGroup> mergedSavedGroups(std::vector<SavedTabGroup> groups) {
    std::vector<SavedTabGroup> out;
    std::unordered_map<Uuid, std::size_t> positions;
    for (auto& g : groups) {
        // try_emplace inserts only the first time an id is seen. `first` tells whether this record
        // starts a new entry, and `position` holds that entry's index in `out`.
        auto [position, first] = positions.try_emplace(g.id, out.size());
        if (first) {
            g.members = withoutRepeatedWindows(g.members);
            // Only the first record is cleaned on its own; later records are added into it through
            // addMissing, which skips what is already held.
            if (g.automaticMembers) g.automaticMembers = withoutRepeatedWindows(*g.automaticMembers);
            out.push_back(std::move(g));
            continue;
        }
        // Nothing is pushed to `out` in this branch, so this reference stays valid while members
        // are added.
        auto& kept = out[position->second];
        addMissing(kept.members, g.members);
        if (g.automaticMembers) {
            // A kept record without automatic members gets an empty list first. Example: kept
            // without the field, plus a duplicate with [M], ends with [M].
            if (!kept.automaticMembers) kept.automaticMembers.emplace();
            addMissing(*kept.automaticMembers, *g.automaticMembers);
        }
    }
    return out;
}

nlohmann::json SavedTabGroup::toJson() const {
    nlohmann::json j = {{"id", id.toString()}, {"name", name},   {"members", JsonFields::encodeArray(members)},
                        {"x", x},              {"y", y},         {"width", width},
                        {"height", height}};
    if (customName) j["customName"] = *customName;
    if (selectedMember) j["selectedMember"] = selectedMember->toJson();
    if (automaticallyIncludesUngroupedWindows) j["automaticallyIncludesUngroupedWindows"] = *automaticallyIncludesUngroupedWindows;
    if (automaticMembers) j["automaticMembers"] = JsonFields::encodeArray(*automaticMembers);
    if (automaticRule) j["automaticRule"] = automaticRule->toJson();
    return j;
}

std::optional<SavedTabGroup> SavedTabGroup::fromJson(const nlohmann::json& j) {
    using namespace JsonFields;
    Reader reader(j);
    SavedTabGroup g;
    g.id = reader.required("id", uuidFromJson);
    g.name = reader.required("name", decodeBoundedString);
    g.customName = reader.optional("customName", decodeBoundedString);
    g.members = reader.required("members", membersFromJson);
    g.selectedMember = reader.optional("selectedMember", SavedWindowMember::fromJson);
    g.automaticallyIncludesUngroupedWindows = reader.optional("automaticallyIncludesUngroupedWindows", decodeBool);
    g.automaticMembers = reader.optional("automaticMembers", membersFromJson);
    g.automaticRule = reader.optional("automaticRule", AutomaticGroupRule::fromJson);
    g.x = reader.required("x", decodeDouble);
    g.y = reader.required("y", decodeDouble);
    g.width = reader.required("width", decodeDouble);
    g.height = reader.required("height", decodeDouble);
    // Every field has been requested before this single check, so any failure the reader recorded,
    // in any field, rejects the whole record.
    if (!reader.ok()) return std::nullopt;
    return g;
}

nlohmann::json savedGroupsToJson(const std::vector<SavedTabGroup>& groups) { return JsonFields::encodeArray(groups); }

std::optional<std::vector<SavedTabGroup>> savedGroupsFromJson(const nlohmann::json& j) {
    return JsonFields::decodeArray(j, SavedTabGroup::fromJson);
}

}  // namespace corvane
