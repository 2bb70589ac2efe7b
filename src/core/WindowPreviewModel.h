#pragma once
// What the switcher panel shows: the window cards, the cards the search leaves, the applications
// row and where the selection is. Window cards and application tiles form one navigation sequence,
// cards first. The panel redraws from it; the controller changes it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Image.h"
#include "WindowPreviewSizing.h"
#include "WindowPreviewStyle.h"

namespace corvane {

struct WindowPreviewItem {
    std::string id{};  // the window's id
    std::string appName{};
    std::string title{};
    std::shared_ptr<const Image> icon{};
    std::optional<std::string> iconName{};     // the application's theme icon, preferred over `icon`
    std::shared_ptr<const Image> thumbnail{};  // absent when images are off or none could be taken
    std::string groupName{};                   // the tab group holding the window; empty when none
    std::string whereabouts{};                 // "Minimised", another desktop; empty when simply shown
};

struct WindowPreviewApplication {
    std::string id{};
    std::string name{};
    std::shared_ptr<const Image> icon{};
    std::optional<std::string> iconName{};
    std::optional<std::string> directoryName{};  // a favourite window's folder
};

class WindowPreviewModel {
public:
    const std::vector<WindowPreviewItem>& allItems() const { return allItems_; }
    const std::vector<WindowPreviewItem>& items() const { return items_; }
    const std::vector<WindowPreviewApplication>& applications() const { return applications_; }
    const std::string& query() const { return query_; }

    // Every card since the switcher opened, in switcher order; call filterItems() after.
    void setAllItems(std::vector<WindowPreviewItem> items) { allItems_ = std::move(items); }
    // Keeps the selected tile selected where it still is, else the nearest one.
    void setApplications(std::vector<WindowPreviewApplication> applications);
    // The search field's text; filters the cards at once.
    void setQuery(std::string query);
    // `items` = the cards that match `query`, the selected card kept selected when it still shows.
    void filterItems();
    // A fresh image for the card of window `id`, wherever it shows; false when there is none.
    bool setThumbnail(const std::string& id, const std::shared_ptr<const Image>& image);

    // Cards first, then tiles.
    int navigationIndex() const;
    void selectNavigationIndex(int index);
    std::vector<std::string> windowIDs() const;

    std::optional<int> selectedApplicationIndex;  // on the applications row; absent on a card
    int searchFocusRequest = 0;                    // each increment asks the search field for focus
    bool isSearching = false;
    int selectedIndex = 0;  // into items()
    int columnCount = 1;
    bool showsVerticalScroll = false;
    WindowPreviewSizing sizing;
    WindowPreviewStyle style = WindowPreviewStyle::thumbnails;

private:
    std::vector<WindowPreviewItem> allItems_;
    std::vector<WindowPreviewItem> items_;
    std::vector<WindowPreviewApplication> applications_;
    std::string query_;
    std::optional<std::string> rememberedSelectionID_;
};

}  // namespace corvane
