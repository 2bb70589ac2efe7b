/*
 * Turns shortcuts into text and JSON. keyName looks key codes up in a fixed table of display
 * names, and displayName puts the modifier words in front. toJson and fromJson write and read the
 * two raw numbers, with fromJson checking their ranges.
 */
#include "GlobalShortcut.h"

#include <array>
#include <utility>

namespace corvane {

namespace {

// Characters as the key shows them; words for the keys that show a symbol on a Mac keyboard.
constexpr std::array<std::pair<std::uint16_t, const char*>, 61> keyNames{{
    {0, "A"},      {1, "S"},          {2, "D"},         {3, "F"},         {4, "H"},          {5, "G"},
    {6, "Z"},      {7, "X"},          {8, "C"},         {9, "V"},         {11, "B"},         {12, "Q"},
    {13, "W"},     {14, "E"},         {15, "R"},        {16, "Y"},        {17, "T"},         {18, "1"},
    {19, "2"},     {20, "3"},         {21, "4"},        {22, "6"},        {23, "5"},         {24, "="},
    {25, "9"},     {26, "7"},         {27, "\u2212"},   {28, "8"},        {29, "0"},         {30, "]"},
    {31, "O"},     {32, "U"},         {33, "["},        {34, "I"},        {35, "P"},         {36, "Return"},
    {37, "L"},     {38, "J"},         {39, "'"},        {40, "K"},        {41, ";"},         {42, "\\"},
    {43, ","},     {44, "/"},         {45, "N"},        {46, "M"},        {47, "."},         {48, "Tab"},
    {49, "Space"}, {50, "`"},         {51, "Backspace"}, {53, "Esc"},     {115, "Home"},     {116, "Page Up"},
    {117, "Delete"}, {119, "End"},    {121, "Page Down"}, {123, "Left"},  {124, "Right"},    {125, "Down"},
    {126, "Up"},
}};

}  // namespace

// Searches the table linearly. A code it does not list, such as 200, gives "Key 200".
std::string keyName(std::uint16_t keyCode) {
    for (const auto& [code, name] : keyNames)
        if (code == keyCode) return name;
    return "Key " + std::to_string(keyCode);
}

std::string GlobalShortcut::displayName() const {
    std::string out;
    // This list fixes the order of the words whatever the bit order, and set bits other than these
    // four are not shown. Shift and Super with a key named Tab give "Shift+Super+Tab".
    for (const auto& [flag, word] : {std::pair{ModifierFlag::control, "Ctrl"}, std::pair{ModifierFlag::alt, "Alt"},
                                     std::pair{ModifierFlag::shift, "Shift"}, std::pair{ModifierFlag::super, "Super"}})
        if (modifierRawValue & flag) out += std::string(word) + "+";
    return out + keyName(keyCode);
}

nlohmann::json GlobalShortcut::toJson() const {
    // Uses the same two field names that fromJson looks for.
    return {{"keyCode", keyCode}, {"modifierRawValue", modifierRawValue}};
}

std::optional<GlobalShortcut> GlobalShortcut::fromJson(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    auto key = value.find("keyCode");
    auto modifiers = value.find("modifierRawValue");
    if (key == value.end() || modifiers == value.end() || !key->is_number_integer() || !modifiers->is_number_integer())
        return std::nullopt;
    const auto code = key->get<std::int64_t>();
    const auto bits = modifiers->get<std::int64_t>();
    // These checks keep the casts below from losing bits, so a keyCode of 70000 or a negative
    // modifier value reads as no shortcut.
    if (code < 0 || code > 0xFFFF || bits < 0 || bits > 0xFFFFFFFF) return std::nullopt;
    return GlobalShortcut{std::uint16_t(code), std::uint32_t(bits)};
}

}  // namespace corvane
