#pragma once
// Whether a group collects windows, which members it collected and which windows the user took out.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace corvane {

class AutomaticGroupMembership {
public:
    AutomaticGroupMembership() = default;
    AutomaticGroupMembership(bool isEnabled, std::set<std::string> automaticIDs)
        : isEnabled(isEnabled), automaticIDs(std::move(automaticIDs)) {}

    bool isEnabled = false;
    std::set<std::string> automaticIDs;

    // Empty while collecting is off; otherwise `available` in order without excluded, grouped or repeated ids.
    std::vector<std::string> additions(const std::vector<std::string>& available, const std::set<std::string>& grouped) const;
    void recordAutomatic(const std::string& id);
    // The user put the window in by hand: it stays when collecting is switched off.
    void recordManual(const std::string& id);
    // The user took the window out: it is not collected again while collecting stays on.
    void exclude(const std::string& id);
    // Windows that got new ids keep their standing.
    void remapIDs(const std::map<std::string, std::string>& map);
    // The manual members of `current`, in order; then collecting is off and everything is forgotten.
    std::vector<std::string> disable(const std::vector<std::string>& current);

    friend bool operator==(const AutomaticGroupMembership&, const AutomaticGroupMembership&) = default;

private:
    std::set<std::string> excludedIDs;
};

}  // namespace corvane
