#pragma once
// Keyboard and pointer state. Modifier bits keep Velmora's portable stored form
// (shift 0x20000, control 0x40000, alt 0x80000, super 0x100000).
#include <cstdint>

#include "core/Geometry.h"

namespace corvane {

namespace ModifierFlag {
inline constexpr std::uint32_t shift = 0x20000;
inline constexpr std::uint32_t control = 0x40000;
inline constexpr std::uint32_t alt = 0x80000;
inline constexpr std::uint32_t super = 0x100000;
}  // namespace ModifierFlag

class Input {
public:
    virtual ~Input() = default;
    virtual std::uint32_t currentModifierFlags() = 0;
    virtual Point pointerLocation() = 0;
    virtual std::uint32_t pressedMouseButtons() = 0;  // bit 0: primary
};

}  // namespace corvane
