#pragma once
// Per group id, the members that wait for their windows to (re)appear, in the order remembered,
// and an index from what an appearing window shows (a saved member's application) to the groups
// waiting for such a window, so a window is matched by lookup instead of a scan of every group.
// Lives for one run only.
#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/SavedWindowMember.h"
#include "core/Uuid.h"

namespace corvane {

inline const std::string& waitingKey(const SavedWindowMember& member) { return member.bundleIdentifier; }
inline const std::string& waitingKey(const std::string& member) { return member; }

template <class Member>
struct GroupRestorationState {
    // An id may map to an empty list once everything was restored; that counts as nothing pending.
    std::map<Uuid, std::vector<Member>> groups;
    // Per key, the groups with members of that key waiting, and how many.
    std::unordered_map<std::string, std::map<Uuid, std::size_t>> waitingByKey;

    const std::vector<Member>& members(const Uuid& groupID) const {
        static const std::vector<Member> none;
        auto it = groups.find(groupID);
        return it == groups.end() ? none : it->second;
    }

    // The groups waiting for a member with this key; nullptr when none.
    const std::map<Uuid, std::size_t>* groupsWaitingFor(const std::string& key) const {
        auto it = waitingByKey.find(key);
        return it == waitingByKey.end() ? nullptr : &it->second;
    }

    // Duplicates are kept: two windows may well look alike.
    void remember(const std::vector<Member>& members, const Uuid& groupID) {
        auto& list = groups[groupID];
        list.insert(list.end(), members.begin(), members.end());
        for (const auto& m : members) ++waitingByKey[waitingKey(m)][groupID];
    }

    // Each restored member takes away one equal waiting member; the id's entry stays.
    void didRestore(const std::vector<Member>& restored, const Uuid& groupID) {
        auto it = groups.find(groupID);
        if (it == groups.end()) return;
        auto& list = it->second;
        for (const auto& m : restored) {
            if (auto found = std::find(list.begin(), list.end(), m); found != list.end()) {
                list.erase(found);
                forget(m, groupID);
            }
        }
    }

    void remove(const Uuid& groupID) {
        auto it = groups.find(groupID);
        if (it == groups.end()) return;
        for (const auto& m : it->second) forget(m, groupID);
        groups.erase(it);
    }

    // What a live group's record holds: its live members, then those still waiting.
    std::vector<Member> snapshotMembers(std::vector<Member> live, const Uuid& groupID) const {
        auto it = groups.find(groupID);
        if (it != groups.end()) live.insert(live.end(), it->second.begin(), it->second.end());
        return live;
    }

    friend bool operator==(const GroupRestorationState&, const GroupRestorationState&) = default;

private:
    void forget(const Member& m, const Uuid& groupID) {
        auto key = waitingByKey.find(waitingKey(m));
        if (key == waitingByKey.end()) return;
        auto group = key->second.find(groupID);
        if (group != key->second.end() && --group->second == 0) key->second.erase(group);
        if (key->second.empty()) waitingByKey.erase(key);
    }
};

}  // namespace corvane
