#pragma once
// Per group id, the members that wait for their windows to (re)appear, in the order remembered.
// Lives for one run only.
#include <algorithm>
#include <map>
#include <vector>

#include "core/Uuid.h"

namespace corvane {

template <class Member>
struct GroupRestorationState {
    // An id may map to an empty list once everything was restored; that counts as nothing pending.
    std::map<Uuid, std::vector<Member>> groups;

    std::vector<Member> members(const Uuid& groupID) const {
        auto it = groups.find(groupID);
        return it == groups.end() ? std::vector<Member>{} : it->second;
    }

    // Duplicates are kept: two windows may well look alike.
    void remember(const std::vector<Member>& members, const Uuid& groupID) {
        auto& list = groups[groupID];
        list.insert(list.end(), members.begin(), members.end());
    }

    // Each restored member takes away one equal waiting member; the id's entry stays.
    void didRestore(const std::vector<Member>& restored, const Uuid& groupID) {
        auto it = groups.find(groupID);
        if (it == groups.end()) return;
        auto& list = it->second;
        for (const auto& m : restored)
            if (auto found = std::find(list.begin(), list.end(), m); found != list.end()) list.erase(found);
    }

    void remove(const Uuid& groupID) { groups.erase(groupID); }

    // What a live group's record holds: its live members, then those still waiting.
    std::vector<Member> snapshotMembers(std::vector<Member> live, const Uuid& groupID) const {
        auto it = groups.find(groupID);
        if (it != groups.end()) live.insert(live.end(), it->second.begin(), it->second.end());
        return live;
    }

    friend bool operator==(const GroupRestorationState&, const GroupRestorationState&) = default;
};

}  // namespace corvane
