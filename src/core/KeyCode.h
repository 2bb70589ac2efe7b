#pragma once
// Key codes in Velmora's portable stored form (the numbers stored shortcuts have always used);
// each backend maps them to its own keys. Only the keys Velmora reacts to by name are listed.
#include <cstdint>

namespace corvane::KeyCode {

inline constexpr std::uint16_t s = 1;
inline constexpr std::uint16_t g = 5;
inline constexpr std::uint16_t z = 6;
inline constexpr std::uint16_t returnKey = 36;
inline constexpr std::uint16_t tab = 48;
inline constexpr std::uint16_t space = 49;
inline constexpr std::uint16_t escape = 53;
inline constexpr std::uint16_t keypadEnter = 76;
inline constexpr std::uint16_t leftArrow = 123;
inline constexpr std::uint16_t rightArrow = 124;
inline constexpr std::uint16_t downArrow = 125;
inline constexpr std::uint16_t upArrow = 126;
// A key without a portable code (it may still type text).
inline constexpr std::uint16_t unknown = 0xFFFF;

}  // namespace corvane::KeyCode
