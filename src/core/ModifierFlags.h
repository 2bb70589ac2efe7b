#pragma once
// Modifier bits in Velmora's portable stored form: the four a shortcut can hold, and the two
// locks a backend reports but no shortcut ever matches on.
#include <cstdint>

namespace corvane::ModifierFlag {

inline constexpr std::uint32_t capsLock = 0x10000;
inline constexpr std::uint32_t shift = 0x20000;
inline constexpr std::uint32_t control = 0x40000;
inline constexpr std::uint32_t alt = 0x80000;
inline constexpr std::uint32_t super = 0x100000;
inline constexpr std::uint32_t numLock = 0x1000000;

// What a shortcut records and matches on.
inline constexpr std::uint32_t shortcutMask = shift | control | alt | super;
// A recorded shortcut needs one of these; Shift alone is not enough.
inline constexpr std::uint32_t commandMask = control | alt | super;

}  // namespace corvane::ModifierFlag
