/*
 * Decides whether a window fits a group's collecting rule and converts the rule to and from JSON.
 * The scope's text form is defined only in toString, which applicationScopeFromString inverts.
 */
#include "core/AutomaticGroupRule.h"

#include "core/JsonFields.h"
#include "core/WindowSearch.h"

namespace corvane {

using Scope = AutomaticGroupRule::ApplicationScope;

std::string_view toString(Scope scope) {
    switch (scope) {
        case Scope::all: return "all";
        case Scope::onlySelected: return "onlySelected";
        case Scope::excludingSelected: return "excludingSelected";
    }
    // Reached only for a value outside the three enumerators.
    return "all";
}

std::optional<Scope> applicationScopeFromString(std::string_view text) {
    for (auto scope : {Scope::all, Scope::onlySelected, Scope::excludingSelected})
        if (toString(scope) == text) return scope;
    return std::nullopt;
}

bool AutomaticGroupRule::matches(std::string_view applicationID, std::string_view title) const {
    // Under scope all the selected ids are ignored; the other two scopes can reject a window
    // before its title keywords are tested.
    const bool selected = applicationIDs.contains(std::string(applicationID));
    if (applicationScope == Scope::onlySelected && !selected) return false;
    if (applicationScope == Scope::excludingSelected && selected) return false;
    return WindowSearch::containsEveryWord(title, titleKeywords);
}

nlohmann::json AutomaticGroupRule::toJson() const {
    return {{"applicationScope", std::string(toString(applicationScope))},
            {"applicationIDs", applicationIDs},
            {"titleKeywords", titleKeywords}};
}

std::optional<AutomaticGroupRule> AutomaticGroupRule::fromJson(const nlohmann::json& j) {
    using namespace JsonFields;
    Reader reader(j);
    AutomaticGroupRule rule;
    rule.applicationScope = reader.required("applicationScope", [](const nlohmann::json& v) {
        auto text = decodeString(v);
        return text ? applicationScopeFromString(*text) : std::nullopt;
    });
    // The ids are read into a set, so repeated ids collapse and their stored order is lost; toJson
    // writes them back in sorted order.
    auto ids = reader.required("applicationIDs", [](const nlohmann::json& v) { return decodeArray(v, decodeString); });
    rule.applicationIDs = {ids.begin(), ids.end()};
    rule.titleKeywords = reader.required("titleKeywords", decodeString);
    // All three fields are read before ok() is checked, and any failure returns nothing rather
    // than a partial rule.
    if (!reader.ok()) return std::nullopt;
    return rule;
}

}  // namespace corvane
