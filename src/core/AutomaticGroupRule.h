#pragma once
// The rule by which a group collects ungrouped windows, stored inside the group's saved record.
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace corvane {

struct AutomaticGroupRule {
    enum class ApplicationScope { all, onlySelected, excludingSelected };

    // The default accepts every window: all applications, no keywords.
    ApplicationScope applicationScope = ApplicationScope::all;
    std::set<std::string> applicationIDs;
    std::string titleKeywords;  // separated by white space; may be empty

    // The application passes the scope and every keyword appears in the title (case and accents ignored).
    bool matches(std::string_view applicationID, std::string_view title) const;

    nlohmann::json toJson() const;
    // All three keys are required; an unknown scope fails.
    static std::optional<AutomaticGroupRule> fromJson(const nlohmann::json& j);

    friend bool operator==(const AutomaticGroupRule&, const AutomaticGroupRule&) = default;
};

std::string_view toString(AutomaticGroupRule::ApplicationScope scope);
std::optional<AutomaticGroupRule::ApplicationScope> applicationScopeFromString(std::string_view text);

}  // namespace corvane
