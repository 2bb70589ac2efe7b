#pragma once
// What the switcher's applications row offers: the applications the person activates most, the
// favourite windows (an application with a folder it opens), and the row's own settings.
#include <chrono>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "SettingWrite.h"
#include "SettingsKeys.h"

namespace corvane {

struct FrequentApplications {
    using Clock = std::chrono::system_clock;
    struct Usage {
        std::int64_t count = 0;
        Clock::time_point lastUsed{};
        friend bool operator==(const Usage&, const Usage&) = default;
    };
    static constexpr std::string_view defaultsKey = SettingsKeys::frequentApplicationUsage;
    // Every application ever activated would otherwise stay for the life of the installation; the
    // one used longest ago goes first, so a newcomer always gets its place.
    static constexpr std::size_t capacity = 64;

    std::map<std::string, Usage> usage;

    // Unreadable data, or any entry without a count and a date, reads as no usage at all.
    static FrequentApplications fromStored(const std::optional<nlohmann::json>& stored);
    nlohmann::json toJson() const;
    // One more activation of `id` at `date`; an empty id is ignored. False when nothing changed.
    bool record(const std::string& id, Clock::time_point date);
    // Every recorded id not in `excluded`: most used first, then most recent, then by id.
    std::vector<std::string> candidates(const std::set<std::string>& excluded) const;
};

struct FavoriteWindow {
    std::string applicationID;
    std::string directoryPath;  // absolute, standardised

    // The path standardised: "." and ".." resolved, repeated and trailing separators dropped.
    // None for a relative path or an empty application id.
    static std::optional<FavoriteWindow> make(std::string applicationID, std::string_view directoryPath);
    std::string id() const { return "favorite:" + applicationID + ":" + directoryPath; }
    // The folder's own name.
    std::string name() const;
    friend bool operator==(const FavoriteWindow&, const FavoriteWindow&) = default;
};

struct FavoriteWindows {
    static constexpr std::string_view defaultsKey = SettingsKeys::previewFavoriteWindows;
    std::vector<FavoriteWindow> items;  // in the order added; no empty application id, no two alike

    // Unreadable data reads as none; entries without an application id and repeats are dropped.
    static FavoriteWindows fromStored(const std::optional<nlohmann::json>& stored);
    SettingWrites save() const;
    // False when the id is there already.
    bool add(FavoriteWindow item);
    void remove(const std::string& id);
    const FavoriteWindow* byID(const std::string& id) const;
};

struct PreviewApplicationSettings {
    enum class Source { automatic, manual };
    static constexpr std::string_view defaultsKey = SettingsKeys::previewApplicationSettings;
    // Tiles of the automatic source after the favourites.
    static constexpr std::size_t automaticLimit = 8;

    bool isEnabled = true;
    Source source = Source::automatic;
    std::vector<std::string> pinnedIDs;  // in the order added

    // Anything missing or unreadable gives the defaults.
    static PreviewApplicationSettings fromStored(const std::optional<nlohmann::json>& stored);
    SettingWrites save() const;
    // The applications after the favourites: none when off; the most used ones without open
    // windows; or the pinned ones, each once, open or not.
    std::vector<std::string> candidates(const FrequentApplications& history, const std::set<std::string>& openIDs) const;
};

}  // namespace corvane
