/*
 * Keeps the switcher's full card list, its search-filtered subset, the applications row and the
 * selection consistent. filterItems rebuilds items_ from allItems_ via WindowSearch and restores
 * the selected card by id, and setApplications restores the selected tile by id. navigationIndex
 * and selectNavigationIndex treat cards then tiles as one index range. After setAllItems,
 * filterItems must run before items() reflects the new cards.
 */
#include "WindowPreviewModel.h"

#include <algorithm>
#include <unordered_set>

#include "WindowSearch.h"

namespace corvane {

void WindowPreviewModel::setApplications(std::vector<WindowPreviewApplication> applications) {
    // The old list is kept so the selected tile's id can still be looked up after replacement.
    auto previous = std::move(applications_);
    applications_ = std::move(applications);
    if (!selectedApplicationIndex) return;
    const int old = *selectedApplicationIndex;
    // An out-of-range old index skips the id lookup and goes straight to clamping.
    if (old >= 0 && old < int(previous.size())) {
        auto same = std::find_if(applications_.begin(), applications_.end(),
                                 [&](const WindowPreviewApplication& a) { return a.id == previous[std::size_t(old)].id; });
        if (same != applications_.end()) {
            selectedApplicationIndex = int(same - applications_.begin());
            return;
        }
    }
    // When the tile is gone, the same position is kept if it exists, else the last tile. With old
    // 4 and 3 tiles left, tile 2 is selected; no tiles clears the selection.
    if (applications_.empty())
        selectedApplicationIndex.reset();
    else
        selectedApplicationIndex = std::min(old, int(applications_.size()) - 1);
}

void WindowPreviewModel::setQuery(std::string query) {
    query_ = std::move(query);
    filterItems();
}

bool WindowPreviewModel::setThumbnail(const std::string& id, const std::shared_ptr<const Image>& image) {
    bool found = false;
    // A card may sit in both the full and the filtered list, and each copy gets the image.
    for (auto* list : {&allItems_, &items_})
        for (auto& item : *list)
            if (item.id == id) {
                item.thumbnail = image;
                found = true;
            }
    return found;
}

void WindowPreviewModel::filterItems() {
    // While nothing matches, the card selected before stays remembered, so it is selected again
    // when the text changes back.
    const bool wasEmpty = items_.empty();
    // Saves the selected card's id before items_ is rebuilt; an out-of-range index keeps the
    // earlier remembered id.
    if (selectedIndex >= 0 && selectedIndex < int(items_.size())) rememberedSelectionID_ = items_[std::size_t(selectedIndex)].id;

    std::vector<WindowSearchEntry> entries;
    entries.reserve(allItems_.size());
    for (const auto& item : allItems_) entries.push_back({item.id, item.appName, item.title, {}});
    std::unordered_set<std::string> matching;
    for (auto& entry : WindowSearch::results(entries, query_, false)) matching.insert(std::move(entry.id));

    items_.clear();
    // Iterating allItems_ keeps switcher order; the search results only decide which cards stay.
    for (const auto& item : allItems_)
        if (matching.contains(item.id)) items_.push_back(item);

    // With no remembered card still shown, the first card is selected.
    selectedIndex = 0;
    if (rememberedSelectionID_) {
        auto found = std::find_if(items_.begin(), items_.end(),
                                  [&](const WindowPreviewItem& i) { return i.id == *rememberedSelectionID_; });
        if (found != items_.end()) {
            selectedIndex = int(found - items_.begin());
            // If the list was empty before, the tile row may have been selected for Return;
            // finding the remembered card moves the selection back to it.
            if (wasEmpty) selectedApplicationIndex.reset();
        }
    }
    // Return must still have something to open.
    if (items_.empty() && !applications_.empty() && !selectedApplicationIndex) selectedApplicationIndex = 0;
}

int WindowPreviewModel::navigationIndex() const {
    // Tiles follow the cards: with 5 cards, tile 1 has navigation index 6.
    return selectedApplicationIndex ? int(items_.size()) + *selectedApplicationIndex : selectedIndex;
}

void WindowPreviewModel::selectNavigationIndex(int index) {
    // Indices below the card count select a card; larger ones select the tile at index minus card
    // count, e.g. 6 with 5 cards selects tile 1.
    if (index < int(items_.size())) {
        selectedApplicationIndex.reset();
        selectedIndex = index;
    } else {
        selectedApplicationIndex = index - int(items_.size());
    }
}

std::vector<std::string> WindowPreviewModel::windowIDs() const {
    std::vector<std::string> ids;
    ids.reserve(items_.size());
    // Ids come from the filtered cards only, in their shown order.
    for (const auto& item : items_) ids.push_back(item.id);
    return ids;
}

}  // namespace corvane
