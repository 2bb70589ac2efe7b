#include "GroupLayout.h"

#include <algorithm>

namespace corvane {

namespace {

struct Entry {
    GroupLayout layout;
    std::string_view name;
    std::string_view title;
};

constexpr std::array<Entry, 19> entries{{
    {GroupLayout::left, "left", "Left Half"},
    {GroupLayout::right, "right", "Right Half"},
    {GroupLayout::top, "top", "Top Half"},
    {GroupLayout::bottom, "bottom", "Bottom Half"},
    {GroupLayout::topLeft, "topLeft", "Top Left"},
    {GroupLayout::topRight, "topRight", "Top Right"},
    {GroupLayout::bottomLeft, "bottomLeft", "Bottom Left"},
    {GroupLayout::bottomRight, "bottomRight", "Bottom Right"},
    {GroupLayout::leftTwoThirds, "leftTwoThirds", "Left 2/3"},
    {GroupLayout::rightThird, "rightThird", "Right 1/3"},
    {GroupLayout::leftThird, "leftThird", "Left 1/3"},
    {GroupLayout::rightTwoThirds, "rightTwoThirds", "Right 2/3"},
    {GroupLayout::leftThreeQuarters, "leftThreeQuarters", "Left 3/4"},
    {GroupLayout::rightQuarter, "rightQuarter", "Right 1/4"},
    {GroupLayout::leftQuarter, "leftQuarter", "Left 1/4"},
    {GroupLayout::rightThreeQuarters, "rightThreeQuarters", "Right 3/4"},
    {GroupLayout::fill, "fill", "Fill Screen"},
    {GroupLayout::center, "center", "Center Group"},
    {GroupLayout::restore, "restore", "Restore Group Layout"},
}};

// A layout indexes its own entry.
static_assert([] {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].layout != allGroupLayouts[i] || static_cast<std::size_t>(allGroupLayouts[i]) != i) return false;
    return true;
}());

const Entry& entry(GroupLayout layout) { return entries[static_cast<std::size_t>(layout)]; }

}  // namespace

std::string_view name(GroupLayout layout) { return entry(layout).name; }

std::optional<GroupLayout> groupLayoutNamed(std::string_view name) {
    auto found = std::ranges::find(entries, name, &Entry::name);
    if (found == entries.end()) return std::nullopt;
    return found->layout;
}

std::string_view title(GroupLayout layout) { return entry(layout).title; }

}  // namespace corvane
