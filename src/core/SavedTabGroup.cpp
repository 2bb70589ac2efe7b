#include "core/SavedTabGroup.h"

#include "core/JsonFields.h"

namespace corvane {

namespace {

std::optional<std::vector<SavedWindowMember>> membersFromJson(const nlohmann::json& j) {
    return JsonFields::decodeArray(j, SavedWindowMember::fromJson);
}

std::optional<Uuid> uuidFromJson(const nlohmann::json& j) {
    auto text = JsonFields::decodeString(j);
    return text ? Uuid::fromString(*text) : std::nullopt;
}

}  // namespace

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
    if (!reader.ok()) return std::nullopt;
    return g;
}

nlohmann::json savedGroupsToJson(const std::vector<SavedTabGroup>& groups) { return JsonFields::encodeArray(groups); }

std::optional<std::vector<SavedTabGroup>> savedGroupsFromJson(const nlohmann::json& j) {
    return JsonFields::decodeArray(j, SavedTabGroup::fromJson);
}

}  // namespace corvane
