/*
 * Translates between portable key codes and X keysyms through one fixed table that is searched
 * linearly in both directions. It also turns a keysym into the UTF-8 text it types, using
 * xkbcommon. The portable modifier flags are mapped to X core modifier masks and back. Before the
 * table lookup, keyCodeForKeysym folds ISO_Left_Tab to Tab and lowers the case, so a shifted
 * keysym still finds its key.
 */
#include "x11/KeySymbols.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <utility>

#include "core/KeyCode.h"
#include "core/ModifierFlags.h"

namespace corvane::x11 {

namespace {

// Each pair is (portable code, keysym). Letters are stored in lower case, which is what
// keyCodeForKeysym compares against after it has lowercased its input. A lookup returns the first
// pair that matches.
constexpr std::array<std::pair<std::uint16_t, std::uint32_t>, 62> keysyms{{
    {0, 'a'},      {1, 's'},      {2, 'd'},      {3, 'f'},      {4, 'h'},      {5, 'g'},      {6, 'z'},
    {7, 'x'},      {8, 'c'},      {9, 'v'},      {11, 'b'},     {12, 'q'},     {13, 'w'},     {14, 'e'},
    {15, 'r'},     {16, 'y'},     {17, 't'},     {18, '1'},     {19, '2'},     {20, '3'},     {21, '4'},
    {22, '6'},     {23, '5'},     {24, '='},     {25, '9'},     {26, '7'},     {27, '-'},     {28, '8'},
    {29, '0'},     {30, ']'},     {31, 'o'},     {32, 'u'},     {33, '['},     {34, 'i'},     {35, 'p'},
    {36, XKB_KEY_Return},         {37, 'l'},     {38, 'j'},     {39, '\''},    {40, 'k'},     {41, ';'},
    {42, '\\'},    {43, ','},     {44, '/'},     {45, 'n'},     {46, 'm'},     {47, '.'},
    {48, XKB_KEY_Tab},            {49, ' '},     {50, '`'},     {51, XKB_KEY_BackSpace},
    {53, XKB_KEY_Escape},         {76, XKB_KEY_KP_Enter},       {115, XKB_KEY_Home},
    {116, XKB_KEY_Prior},         {117, XKB_KEY_Delete},        {119, XKB_KEY_End},
    {121, XKB_KEY_Next},          {123, XKB_KEY_Left},          {124, XKB_KEY_Right},
    {125, XKB_KEY_Down},          {126, XKB_KEY_Up},
}};

}  // namespace

// A linear scan of the 62 pairs. For example, code 36 yields XKB_KEY_Return, and code 10, which
// has no pair, yields nullopt.
std::optional<std::uint32_t> keysymForKeyCode(std::uint16_t keyCode) {
    for (const auto& [code, sym] : keysyms)
        if (code == keyCode) return sym;
    return std::nullopt;
}

std::uint16_t keyCodeForKeysym(std::uint32_t keysym) {
    // Shift+Tab types ISO_Left_Tab on most layouts; it is still the Tab key.
    if (keysym == XKB_KEY_ISO_Left_Tab) keysym = XKB_KEY_Tab;
    // Shift+a arrives as 'A'; lowercasing it to 'a' finds code 0. A shifted symbol that
    // lowercasing does not undo, such as '!', matches no pair and yields KeyCode::unknown.
    keysym = xkb_keysym_to_lower(keysym);
    for (const auto& [code, sym] : keysyms)
        if (sym == keysym) return code;
    return KeyCode::unknown;
}

std::string textForKeysym(std::uint32_t keysym) {
    char buffer[8] = {};
    // xkb_keysym_to_utf8 counts the terminating NUL in its result and returns 0 when the keysym
    // has no character, so 1 or less means no text. Eight bytes hold the longest UTF-8 sequence
    // plus the NUL.
    const int written = xkb_keysym_to_utf8(keysym, buffer, sizeof buffer);
    if (written <= 1) return {};
    std::string text(buffer);
    // Control characters (Return, Tab, Escape, Backspace) type nothing into a search field.
    if (text.size() == 1 && (static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7F)) return {};
    return text;
}

// Only these four flags have a core mask; the caps-lock and num-lock flags add nothing here.
std::uint16_t modifierMask(std::uint32_t flags) {
    std::uint16_t mask = 0;
    if (flags & ModifierFlag::shift) mask |= XCB_MOD_MASK_SHIFT;
    if (flags & ModifierFlag::control) mask |= XCB_MOD_MASK_CONTROL;
    if (flags & ModifierFlag::alt) mask |= XCB_MOD_MASK_1;
    if (flags & ModifierFlag::super) mask |= XCB_MOD_MASK_4;
    return mask;
}

// Lock maps to caps lock. Num lock can be read only through the caller's mask, because the
// modifier it sits on differs from server to server.
std::uint32_t modifierFlags(std::uint16_t state, std::uint16_t numLockMask) {
    std::uint32_t flags = 0;
    if (state & XCB_MOD_MASK_SHIFT) flags |= ModifierFlag::shift;
    if (state & XCB_MOD_MASK_CONTROL) flags |= ModifierFlag::control;
    if (state & XCB_MOD_MASK_1) flags |= ModifierFlag::alt;
    if (state & XCB_MOD_MASK_4) flags |= ModifierFlag::super;
    if (state & XCB_MOD_MASK_LOCK) flags |= ModifierFlag::capsLock;
    if (numLockMask && (state & numLockMask)) flags |= ModifierFlag::numLock;
    return flags;
}

}  // namespace corvane::x11
