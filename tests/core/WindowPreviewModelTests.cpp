/*
 * Tests the window preview pieces. WindowPreviewStyle reads and saves the stored style name.
 * WindowPreviewSizing repairs scale factors and derives card sizes, and WindowPreviewGridLayout
 * fits cards into an area. WindowPreviewNavigation and WindowPreviewSelectionPolicy move the
 * selection, and WindowPreviewModel filters cards by a query while keeping selection, thumbnails
 * and the applications row consistent. Navigation indices count the filtered cards first and the
 * application tiles after them, a numbering that the model and navigation tests share.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/WindowPreviewGridLayout.h"
#include "core/WindowPreviewModel.h"
#include "core/WindowPreviewNavigation.h"
#include "core/WindowPreviewSelectionPolicy.h"
#include "core/WindowPreviewSizing.h"
#include "core/WindowPreviewStyle.h"

using namespace corvane;
using nlohmann::json;

namespace corvane {
// Gives gtest a readable form for layouts in failure messages. It sits in the corvane namespace so
// argument-dependent lookup finds it.
void PrintTo(const WindowPreviewGridLayout& l, std::ostream* os) {
    *os << l.columnCount << " columns, " << l.rowCount << " rows, " << l.visibleRowCount << " visible, " << l.panelWidth
        << " x " << l.panelHeight;
}
}  // namespace corvane

namespace {

constexpr auto thumbnails = WindowPreviewStyle::thumbnails;
constexpr auto icons = WindowPreviewStyle::icons;
constexpr auto titles = WindowPreviewStyle::titles;

// Each card gets the id app/title, which the model tests use when checking windowIDs and
// thumbnails.
std::vector<WindowPreviewItem> cards(std::vector<std::pair<std::string, std::string>> appAndTitle) {
    std::vector<WindowPreviewItem> out;
    for (auto& [app, title] : appAndTitle) out.push_back({.id = app + "/" + title, .appName = app, .title = title});
    return out;
}

// Tiles use their id as their name as well.
std::vector<WindowPreviewApplication> tiles(std::vector<std::string> ids) {
    std::vector<WindowPreviewApplication> out;
    for (auto& id : ids) out.push_back({.id = id, .name = id});
    return out;
}

}  // namespace

// Names are matched exactly, so unknown or differently cased ones fall back to thumbnails. save
// writes the name under windowPreviewStyle, and reading it back gives the same style for every
// style.
TEST(WindowPreviewStyle, StoredNamesAndUnknownOnes) {
    struct Case { std::optional<std::string> stored; WindowPreviewStyle expected; };
    for (const auto& c : std::vector<Case>{
             {std::nullopt, thumbnails}, {"thumbnails", thumbnails}, {"icons", icons},
             {"titles", titles}, {"Icons", thumbnails}, {"", thumbnails}, {"list", thumbnails},
         })
        EXPECT_EQ(WindowPreviewStyleInfo::fromStored(c.stored), c.expected) << c.stored.value_or("(absent)");
    for (auto style : allWindowPreviewStyles)
        EXPECT_EQ(WindowPreviewStyleInfo::fromStored(WindowPreviewStyleInfo::save(style).front().value.get<std::string>()), style);
    EXPECT_EQ(WindowPreviewStyleInfo::save(icons), (SettingWrites{{"windowPreviewStyle", "icons"}}));
}

// Both scales are clamped to 0.75..1.5: a thumbnail scale of 2.0 becomes 1.5, and an icon scale of
// 0.5 becomes 0.75. NaN and infinities of either sign become 1 rather than a bound.
TEST(WindowPreviewSizing, ScalesAreRepairedIntoRange) {
    struct Case { double thumbnail, icon, expectedThumbnail, expectedIcon; };
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (const auto& c : std::vector<Case>{
             {2.0, 0.5, 1.5, 0.75}, {nan, inf, 1, 1}, {-inf, 1.2, 1, 1.2}, {0.75, 1.5, 0.75, 1.5}, {1.125, 0.8, 1.125, 0.8},
         }) {
        WindowPreviewSizing s(c.thumbnail, c.icon);
        EXPECT_EQ(s.thumbnailScale(), c.expectedThumbnail) << c.thumbnail;
        EXPECT_EQ(s.iconScale(), c.expectedIcon) << c.icon;
    }
}

// Only JSON numbers are accepted, integer or floating, and they are then clamped (3 becomes 1.5, 0
// becomes 0.75). Strings, booleans, arrays, null and absence all read as 1. save writes each scale
// under its own key.
TEST(WindowPreviewSizing, StoredValuesThatAreNotNumbersReadAsOne) {
    struct Case { std::optional<json> thumbnail, icon; double expectedThumbnail, expectedIcon; };
    for (const auto& c : std::vector<Case>{
             {std::nullopt, std::nullopt, 1, 1}, {json(1.25), json(3), 1.25, 1.5}, {json("1.25"), json(true), 1, 1},
             {json::array({1.2}), json(0), 1, 0.75}, {json(0.9), json(nullptr), 0.9, 1},
         }) {
        auto s = WindowPreviewSizing::fromStored(c.thumbnail, c.icon);
        EXPECT_EQ(s.thumbnailScale(), c.expectedThumbnail);
        EXPECT_EQ(s.iconScale(), c.expectedIcon);
    }
    EXPECT_EQ(WindowPreviewSizing(1.2, 0.8).save(),
              (SettingWrites{{"windowPreviewThumbnailScale", 1.2}, {"windowPreviewIconScale", 0.8}}));
}

// The thumbnail rows fit width 16 + 220 × s and height 90 + 145 × s for thumbnail scale s: 236 ×
// 235 at 1, 346 × 307.5 at 1.5 and 181 × 198.75 at 0.75. The icon scale adds height only when the
// icon outgrows the card, as the extra 9 at icon 1.5 shows. Icon cards change with the icon scale,
// and title cards keep width 380 while their height follows it.
TEST(WindowPreviewSizing, CardSizes) {
    struct Case { WindowPreviewStyle style; double thumbnail, icon, width, height; };
    for (const auto& c : std::vector<Case>{
             {thumbnails, 1, 1, 236, 235},
             {thumbnails, 1.5, 1, 346, 307.5},
             {thumbnails, 1, 0.75, 236, 235},  // a smaller icon never shrinks thumbnail cards
             {thumbnails, 0.75, 1.5, 181, 198.75 + 9},
             {icons, 1, 1.5, 166, 204},
             {icons, 1, 0.75, 115, 153},
             {titles, 1, 0.75, 380, 58},
             {titles, 1, 1.5, 380, 75},
         }) {
        WindowPreviewSizing s(c.thumbnail, c.icon);
        EXPECT_DOUBLE_EQ(s.cardWidth(c.style), c.width) << int(c.style) << " " << c.thumbnail << " " << c.icon;
        EXPECT_DOUBLE_EQ(s.cardHeight(c.style), c.height) << int(c.style) << " " << c.thumbnail << " " << c.icon;
    }
    // Default sizing must reproduce the fixed sizes WindowPreviewStyleInfo reports for each style.
    for (auto style : allWindowPreviewStyles) {
        EXPECT_EQ(WindowPreviewSizing().cardWidth(style), WindowPreviewStyleInfo::cardWidth(style));
        EXPECT_EQ(WindowPreviewSizing().cardHeight(style), WindowPreviewStyleInfo::cardHeight(style));
    }
}

// Expected values are columns, rows, visible rows, panel width and panel height. A panel is its
// cards plus 12 between neighbours and 32 around: 3 thumbnail columns give 3 × 236 + 2 × 12 + 32 =
// 764, while a fourth column would need 1012 > 1000. Likewise 3 rows would need 761 > 700, so 2 of
// 4 rows are visible. Zero or negative counts give one empty column, and a negative area clamps
// the panel to 0 × 0.
TEST(WindowPreviewGridLayout, FillsTheAvailableArea) {
    struct Case { int items; double w, h; WindowPreviewStyle style; WindowPreviewSizing sizing; WindowPreviewGridLayout expected; };
    for (const auto& c : std::vector<Case>{
             {10, 1000, 700, thumbnails, {}, {3, 4, 2, 764, 514}},
             {0, 1000, 700, thumbnails, {}, {1, 0, 0, 0, 0}},
             {-3, 1000, 700, icons, {}, {1, 0, 0, 0, 0}},
             {2, 1000, 700, thumbnails, {}, {2, 1, 1, 516, 267}},  // never more columns than cards
             {5, 100, 100, thumbnails, {}, {1, 5, 1, 100, 100}},     // too narrow: one clipped column
             {5, 1000, 700, titles, {}, {1, 5, 5, 412, 346}},
             {30, 300, 400, titles, {}, {1, 30, 5, 300, 346}},
             {30, -50, -10, titles, {}, {1, 30, 1, 0, 0}},
             // The 1440 × 900 screen with applications: 1360 × 716 for the cards.
             {12, 1360, 716, icons, {}, {9, 2, 2, 1316, 384}},
             {12, 1360, 716, icons, {1, 1.5}, {7, 2, 2, 1266, 452}},
         }) {
        EXPECT_EQ(WindowPreviewGridLayout::calculate(c.items, c.w, c.h, c.style, c.sizing), c.expected)
            << c.items << " cards in " << c.w << " x " << c.h;
    }
}

// Cards form a grid of the given width, and the tiles sit in one more row below, numbered after
// the cards. Down from the last card row enters the tile in the same column, and up from a tile
// returns to that column's last card. Left and right stop at row edges, and up from the first row
// stays put. An out-of-range index is clamped first: 99 acts as 6 and -4 as 0. With nothing at
// all, the result is nullopt.
TEST(WindowPreviewNavigation, ArrowsMoveInTheGridAndOntoTheApplicationsRow) {
    using enum WindowPreviewNavigation::Direction;
    struct Case { int current, windows, applications, columns; WindowPreviewNavigation::Direction direction; std::optional<int> expected; };
    for (const auto& c : std::vector<Case>{
             // 5 windows in 3 columns (0 1 2 / 3 4), then tiles 5 and 6.
             {1, 5, 2, 3, down, 4},
             {4, 5, 2, 3, down, 6},
             {3, 5, 2, 3, down, 5},
             {2, 5, 2, 3, down, 4},  // the column below is short: the last card
             {6, 5, 2, 3, up, 4},
             {5, 5, 2, 3, up, 3},
             {3, 5, 2, 3, left, 3},
             {2, 5, 2, 3, right, 2},
             {4, 5, 2, 3, right, 4},
             {1, 5, 2, 3, up, 1},
             {4, 5, 2, 3, up, 1},
             {5, 5, 2, 3, left, 5},
             {5, 5, 2, 3, right, 6},
             {6, 5, 2, 3, right, 6},
             {6, 5, 2, 3, down, 6},
             {4, 5, 0, 3, down, 4},  // no tiles: the last row stays
             {99, 5, 2, 3, left, 5},  // out of range: clamped first
             {-4, 5, 2, 3, right, 1},
             {2, 5, 2, 0, down, 3},  // no columns count as one
             // Only tiles.
             {1, 0, 3, 3, up, 1},
             {2, 0, 3, 3, right, 2},
             {0, 0, 3, 3, left, 0},
             {0, 0, 0, 3, right, std::nullopt},
         }) {
        EXPECT_EQ(WindowPreviewNavigation::move(c.current, c.windows, c.applications, c.columns, c.direction), c.expected)
            << "from " << c.current << " direction " << int(c.direction) << " with " << c.windows << "+" << c.applications;
    }
}

// initialIndex preselects the second entry when there are at least two, the only entry when there
// is one, and none when empty. advancedIndex wraps in both directions after clamping the current
// index, so 7 acts as 3 and -2 as 0.
TEST(WindowPreviewSelectionPolicy, PreselectsTheWindowBehindAndWrapsTabCycling) {
    using enum WindowPreviewSelectionDirection;
    EXPECT_EQ(WindowPreviewSelectionPolicy::initialIndex(0), std::nullopt);
    EXPECT_EQ(WindowPreviewSelectionPolicy::initialIndex(1), 0);
    EXPECT_EQ(WindowPreviewSelectionPolicy::initialIndex(2), 1);
    EXPECT_EQ(WindowPreviewSelectionPolicy::initialIndex(9), 1);
    struct Case { int current, count; WindowPreviewSelectionDirection direction; std::optional<int> expected; };
    for (const auto& c : std::vector<Case>{
             {3, 4, forward, 0}, {0, 4, backward, 3}, {1, 4, forward, 2}, {2, 4, backward, 1},
             {7, 4, forward, 0}, {-2, 4, backward, 3}, {0, 1, forward, 0}, {0, 0, forward, std::nullopt},
         })
        EXPECT_EQ(WindowPreviewSelectionPolicy::advancedIndex(c.current, c.count, c.direction), c.expected)
            << c.current << " of " << c.count;
}

// setQuery refilters the full list and finds the selected card again by id: Terminal/logs moves
// from index 2 to 1. When no card matches, the first tile is selected. When cards return, the
// earlier card is restored and the tile selection cleared. If the selected card is filtered out,
// the first card is chosen instead, and that choice holds when the query is cleared, giving index
// 1.
TEST(WindowPreviewModel, FilteringKeepsTheSelectedCardAndFallsBackToTheApplicationsRow) {
    WindowPreviewModel model;
    model.setAllItems(cards({{"Terminal", "main"}, {"Editor", "notes.txt"}, {"Terminal", "logs"}}));
    model.filterItems();
    model.setApplications(tiles({"mail", "music"}));
    model.selectedIndex = 2;  // Terminal/logs

    model.setQuery("term");
    EXPECT_EQ(model.windowIDs(), (std::vector<std::string>{"Terminal/main", "Terminal/logs"}));
    EXPECT_EQ(model.selectedIndex, 1) << "the selected card stays selected where it now is";

    model.setQuery("nothing matches");
    EXPECT_TRUE(model.items().empty());
    EXPECT_EQ(model.selectedApplicationIndex, 0) << "Return still has something to open";
    // With no cards the tiles begin at navigation index 0.
    EXPECT_EQ(model.navigationIndex(), 0);

    model.setQuery("logs");
    EXPECT_EQ(model.windowIDs(), (std::vector<std::string>{"Terminal/logs"}));
    EXPECT_EQ(model.selectedApplicationIndex, std::nullopt) << "the card selected before is selected again";
    EXPECT_EQ(model.selectedIndex, 0);

    model.setQuery("notes");
    EXPECT_EQ(model.selectedIndex, 0) << "the selected card is gone: the first one";
    model.setQuery("");
    EXPECT_EQ(model.items().size(), 3u);
    EXPECT_EQ(model.selectedIndex, 1);

    // The thumbnail is stored against the window id in the full list, so it shows in the filtered
    // view at once and survives clearing the query. An id in neither list returns false.
    model.setQuery("term");
    const auto image = std::make_shared<const Image>();
    EXPECT_TRUE(model.setThumbnail("Terminal/logs", image));
    EXPECT_EQ(model.items()[1].thumbnail, image) << "shown at once";
    model.setQuery("");
    EXPECT_EQ(model.items()[2].thumbnail, image) << "and kept for the whole list";
    EXPECT_FALSE(model.setThumbnail("Gone/window", image));
}

// With two cards, navigation index 3 is tile 3 − 2 = 1. Choosing a card clears the tile selection,
// while choosing a tile leaves selectedIndex untouched.
TEST(WindowPreviewModel, NavigationIndicesRunOverCardsThenTiles) {
    WindowPreviewModel model;
    model.setAllItems(cards({{"A", "1"}, {"B", "2"}}));
    model.filterItems();
    model.setApplications(tiles({"x", "y", "z"}));
    model.selectNavigationIndex(3);
    EXPECT_EQ(model.selectedApplicationIndex, 1);
    EXPECT_EQ(model.selectedIndex, 0) << "the card selection is left as it was";
    EXPECT_EQ(model.navigationIndex(), 3);
    model.selectNavigationIndex(1);
    EXPECT_EQ(model.selectedApplicationIndex, std::nullopt);
    EXPECT_EQ(model.navigationIndex(), 1);
}

// A selected tile is followed by its id when the row is replaced. If the id is gone, the old index
// is clamped into the new row, so 2 and 5 in a two-tile row both give 1. An empty row clears the
// selection, and no selection stays none.
TEST(WindowPreviewModel, ApplicationSelectionFollowsItsTileWhenTheRowChanges) {
    struct Case { std::vector<std::string> before; std::optional<int> selected; std::vector<std::string> after; std::optional<int> expected; };
    for (const auto& c : std::vector<Case>{
             {{"a", "b", "c"}, std::nullopt, {"c", "b"}, std::nullopt},
             {{"a", "b", "c"}, 1, {"c", "b", "a"}, 1},
             {{"a", "b", "c"}, 2, {"c", "a"}, 0},
             {{"a", "b", "c"}, 2, {"x", "y"}, 1},  // gone: the nearest place
             {{"a", "b", "c"}, 1, {"x", "y", "z"}, 1},
             {{"a", "b"}, 1, {}, std::nullopt},
             {{"a"}, 5, {"q", "r"}, 1},  // an index that was out of range
         }) {
        WindowPreviewModel model;
        model.setApplications(tiles(c.before));
        model.selectedApplicationIndex = c.selected;
        model.setApplications(tiles(c.after));
        EXPECT_EQ(model.selectedApplicationIndex, c.expected) << ::testing::PrintToString(c.before) << " -> "
                                                              << ::testing::PrintToString(c.after);
    }
}
