/*
 * Maps each group layout to its stored name, script region name and title through one constant
 * table. A layout's value is its row, so lookups by layout index directly, while lookups by string
 * scan the table.
 */
#include "GroupLayout.h"

#include <algorithm>

namespace corvane {

namespace {

// One row per layout; the views refer to string literals, so they stay valid for the whole
// program.
struct Entry {
    GroupLayout layout;
    std::string_view name;
    std::string_view regionName;
    std::string_view title;
};

constexpr std::array<Entry, 19> entries{{
    {GroupLayout::left, "left", "left-half", "Left Half"},
    {GroupLayout::right, "right", "right-half", "Right Half"},
    {GroupLayout::top, "top", "top-half", "Top Half"},
    {GroupLayout::bottom, "bottom", "bottom-half", "Bottom Half"},
    {GroupLayout::topLeft, "topLeft", "top-left", "Top Left"},
    {GroupLayout::topRight, "topRight", "top-right", "Top Right"},
    {GroupLayout::bottomLeft, "bottomLeft", "bottom-left", "Bottom Left"},
    {GroupLayout::bottomRight, "bottomRight", "bottom-right", "Bottom Right"},
    {GroupLayout::leftTwoThirds, "leftTwoThirds", "left-two-thirds", "Left 2/3"},
    {GroupLayout::rightThird, "rightThird", "right-third", "Right 1/3"},
    {GroupLayout::leftThird, "leftThird", "left-third", "Left 1/3"},
    {GroupLayout::rightTwoThirds, "rightTwoThirds", "right-two-thirds", "Right 2/3"},
    {GroupLayout::leftThreeQuarters, "leftThreeQuarters", "left-three-quarters", "Left 3/4"},
    {GroupLayout::rightQuarter, "rightQuarter", "right-quarter", "Right 1/4"},
    {GroupLayout::leftQuarter, "leftQuarter", "left-quarter", "Left 1/4"},
    {GroupLayout::rightThreeQuarters, "rightThreeQuarters", "right-three-quarters", "Right 3/4"},
    {GroupLayout::fill, "fill", "fill", "Fill Screen"},
    {GroupLayout::center, "center", "center", "Center Group"},
    {GroupLayout::restore, "restore", "restore", "Restore Group Layout"},
}};

// A layout indexes its own entry.
static_assert([] {
    // Checked at compile time: row i must hold allGroupLayouts[i], and that layout's value must be
    // i, which lets entry() index directly; reordering the enum or the table alone fails the
    // build.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].layout != allGroupLayouts[i] || static_cast<std::size_t>(allGroupLayouts[i]) != i) return false;
    return true;
}());

// Relies on the static_assert above, so the layout's underlying value selects its own row.
const Entry& entry(GroupLayout layout) { return entries[static_cast<std::size_t>(layout)]; }

}  // namespace

std::string_view name(GroupLayout layout) { return entry(layout).name; }

std::optional<GroupLayout> groupLayoutNamed(std::string_view name) {
    // Linear, case-sensitive search over the 19 rows, so "Left" finds nothing and yields nullopt.
    auto found = std::ranges::find(entries, name, &Entry::name);
    if (found == entries.end()) return std::nullopt;
    return found->layout;
}

std::string_view regionName(GroupLayout layout) { return entry(layout).regionName; }

std::optional<GroupLayout> groupLayoutForRegion(std::string_view regionName) {
    // Region names differ from names except for fill, center and restore, so a stored name such as
    // "left" finds nothing here.
    auto found = std::ranges::find(entries, regionName, &Entry::regionName);
    if (found == entries.end()) return std::nullopt;
    return found->layout;
}

std::string_view title(GroupLayout layout) { return entry(layout).title; }

}  // namespace corvane
