/*
 * Keeps the usage history, the favourite windows and the row's settings, each read from and
 * written to JSON. FrequentApplications counts activations per id and ranks them. FavoriteWindows
 * holds application-and-folder pairs keyed by FavoriteWindow::id. PreviewApplicationSettings
 * chooses between that ranking and a pinned list. Each fromStored meets malformed input with an
 * empty or default value rather than a partial one.
 */
#include "FrequentApplications.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <tuple>

namespace corvane {

namespace {

// Stored dates count seconds from 2001-01-01 00:00:00 UTC, as the settings always have.
constexpr std::chrono::seconds referenceDate{978'307'200};

// Gives seconds since the reference date as a double, so earlier times come out negative.
// dateFromStored is its inverse, with the fraction cut toward zero to the clock's tick.
double storedDate(FrequentApplications::Clock::time_point date) {
    return std::chrono::duration<double>(date.time_since_epoch() - referenceDate).count();
}

FrequentApplications::Clock::time_point dateFromStored(double seconds) {
    return FrequentApplications::Clock::time_point(
        std::chrono::duration_cast<FrequentApplications::Clock::duration>(referenceDate + std::chrono::duration<double>(seconds)));
}

// Returns the value of key only when it is present and a string, so a number or null under that
// key reads as absent.
std::optional<std::string> stringField(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

FrequentApplications FrequentApplications::fromStored(const std::optional<nlohmann::json>& stored) {
    FrequentApplications history;
    if (!stored || !stored->is_object()) return history;
    for (const auto& [id, entry] : stored->items()) {
        // One malformed entry discards the whole history, not just itself.
        if (!entry.is_object()) return {};
        auto count = entry.find("count");
        auto lastUsed = entry.find("lastUsed");
        if (count == entry.end() || lastUsed == entry.end() || !count->is_number_integer() || !lastUsed->is_number())
            return {};
        const double seconds = lastUsed->get<double>();
        // Beyond some 290 years either way the clock's own type would overflow.
        if (!(std::abs(seconds) < 9e9)) return {};
        // A negative stored count is kept as 0.
        history.usage[id] = {std::max<std::int64_t>(count->get<std::int64_t>(), 0), dateFromStored(seconds)};
    }
    return history;
}

nlohmann::json FrequentApplications::toJson() const {
    auto j = nlohmann::json::object();
    for (const auto& [id, u] : usage) j[id] = {{"count", u.count}, {"lastUsed", storedDate(u.lastUsed)}};
    return j;
}

bool FrequentApplications::record(const std::string& id, Clock::time_point date) {
    if (id.empty()) return false;
    auto& entry = usage[id];
    // The count stops at the int64 maximum instead of wrapping.
    if (entry.count < std::numeric_limits<std::int64_t>::max()) ++entry.count;
    entry.lastUsed = date;
    // Past capacity, the entry with the oldest lastUsed is dropped, taking the smallest id among
    // equal dates. With 64 entries already held, recording a new id removes one of them.
    while (usage.size() > capacity)
        usage.erase(std::min_element(usage.begin(), usage.end(), [](const auto& a, const auto& b) {
            return std::tie(a.second.lastUsed, a.first) < std::tie(b.second.lastUsed, b.first);
        }));
    return true;
}

std::vector<std::string> FrequentApplications::candidates(const std::set<std::string>& excluded) const {
    std::vector<std::pair<std::string, Usage>> ranked;
    for (const auto& entry : usage)
        if (!excluded.contains(entry.first)) ranked.push_back(entry);
    // Comparing b before a for count and lastUsed sorts those descending while the id stays
    // ascending. Take a with 3 uses (older), b with 3 uses (newer) and c with 5 uses: they come
    // out c, b, a.
    std::ranges::sort(ranked, [](const auto& a, const auto& b) {
        return std::tuple(b.second.count, b.second.lastUsed, a.first) < std::tuple(a.second.count, a.second.lastUsed, b.first);
    });
    std::vector<std::string> ids;
    for (auto& [id, u] : ranked) ids.push_back(std::move(id));
    return ids;
}

std::optional<FavoriteWindow> FavoriteWindow::make(std::string applicationID, std::string_view directoryPath) {
    const std::filesystem::path path(directoryPath);
    if (applicationID.empty() || !path.is_absolute()) return std::nullopt;
    // lexically_normal resolves "." and ".." without touching the disk, and trailing separators
    // are then stripped while the root stays. "/home/a/./b/../c/" gives "/home/a/c", and "/" stays
    // "/".
    std::string normal = path.lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return FavoriteWindow{std::move(applicationID), std::move(normal)};
}

std::string FavoriteWindow::name() const {
    // A path whose filename is empty, such as "/", shows its whole path.
    const std::string folder = std::filesystem::path(directoryPath).filename().string();
    return folder.empty() ? directoryPath : folder;
}

FavoriteWindows FavoriteWindows::fromStored(const std::optional<nlohmann::json>& stored) {
    FavoriteWindows favorites;
    if (!stored || !stored->is_array()) return favorites;
    std::vector<FavoriteWindow> read;
    for (const auto& entry : *stored) {
        if (!entry.is_object()) return {};
        auto applicationID = stringField(entry, "applicationID");
        auto directoryPath = stringField(entry, "directoryPath");
        // Entries are collected first, so a malformed one anywhere yields no favourites at all.
        // The rest then go through add, which drops empty application ids and repeated ids.
        if (!applicationID || !directoryPath) return {};
        read.push_back({std::move(*applicationID), std::move(*directoryPath)});
    }
    for (auto& item : read) favorites.add(std::move(item));
    return favorites;
}

SettingWrites FavoriteWindows::save() const {
    auto j = nlohmann::json::array();
    for (const auto& item : items) j.push_back({{"applicationID", item.applicationID}, {"directoryPath", item.directoryPath}});
    return {{std::string(defaultsKey), std::move(j)}};
}

bool FavoriteWindows::add(FavoriteWindow item) {
    if (item.applicationID.empty() || byID(item.id())) return false;
    items.push_back(std::move(item));
    return true;
}

void FavoriteWindows::remove(const std::string& id) {
    std::erase_if(items, [&](const FavoriteWindow& item) { return item.id() == id; });
}

// The pointer refers into items, and a later add or remove invalidates it.
const FavoriteWindow* FavoriteWindows::byID(const std::string& id) const {
    auto found = std::ranges::find_if(items, [&](const FavoriteWindow& item) { return item.id() == id; });
    return found == items.end() ? nullptr : &*found;
}

PreviewApplicationSettings PreviewApplicationSettings::fromStored(const std::optional<nlohmann::json>& stored) {
    if (!stored || !stored->is_object()) return {};
    auto enabled = stored->find("isEnabled");
    auto source = stringField(*stored, "source");
    auto pinned = stored->find("pinnedIDs");
    // All three fields must be present and well typed, with source one of the two known words.
    // Otherwise, or for any non-string pinned id, the defaults come back.
    if (enabled == stored->end() || !enabled->is_boolean() || !source || (*source != "automatic" && *source != "manual") ||
        pinned == stored->end() || !pinned->is_array())
        return {};
    PreviewApplicationSettings settings;
    for (const auto& id : *pinned) {
        if (!id.is_string()) return {};
        settings.pinnedIDs.push_back(id.get<std::string>());
    }
    settings.isEnabled = enabled->get<bool>();
    settings.source = *source == "manual" ? Source::manual : Source::automatic;
    return settings;
}

SettingWrites PreviewApplicationSettings::save() const {
    return {{std::string(defaultsKey),
             {{"isEnabled", isEnabled}, {"source", source == Source::manual ? "manual" : "automatic"}, {"pinnedIDs", pinnedIDs}}}};
}

std::vector<std::string> PreviewApplicationSettings::candidates(const FrequentApplications& history,
                                                                const std::set<std::string>& openIDs) const {
    if (!isEnabled) return {};
    if (source == Source::automatic) return history.candidates(openIDs);
    std::vector<std::string> ids;
    std::set<std::string> seen;
    // The pinned order is kept, empty ids are skipped and only the first of repeats is taken:
    // ["a", "", "b", "a"] gives a, b.
    for (const auto& id : pinnedIDs)
        if (!id.empty() && seen.insert(id).second) ids.push_back(id);
    return ids;
}

}  // namespace corvane
