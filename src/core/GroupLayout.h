#pragma once
// The screen regions a group or a single window can be laid out in. Names are the stored and
// logged form; region names ("left-half") what scripts type; titles are English L10n keys
// (callers pass them through L10n::text).
#include <array>
#include <optional>
#include <string_view>

namespace corvane {

enum class GroupLayout {
    left,
    right,
    top,
    bottom,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
    leftTwoThirds,
    rightThird,
    leftThird,
    rightTwoThirds,
    leftThreeQuarters,
    rightQuarter,
    leftQuarter,
    rightThreeQuarters,
    fill,
    center,
    restore,
};

inline constexpr std::array<GroupLayout, 19> allGroupLayouts{
    GroupLayout::left,         GroupLayout::right,     GroupLayout::top,          GroupLayout::bottom,
    GroupLayout::topLeft,      GroupLayout::topRight,  GroupLayout::bottomLeft,   GroupLayout::bottomRight,
    GroupLayout::leftTwoThirds, GroupLayout::rightThird, GroupLayout::leftThird,  GroupLayout::rightTwoThirds,
    GroupLayout::leftThreeQuarters, GroupLayout::rightQuarter, GroupLayout::leftQuarter,
    GroupLayout::rightThreeQuarters, GroupLayout::fill, GroupLayout::center, GroupLayout::restore,
};

std::string_view name(GroupLayout layout);
std::optional<GroupLayout> groupLayoutNamed(std::string_view name);
std::string_view regionName(GroupLayout layout);
std::optional<GroupLayout> groupLayoutForRegion(std::string_view regionName);
std::string_view title(GroupLayout layout);

}  // namespace corvane
