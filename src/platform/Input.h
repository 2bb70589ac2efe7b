#pragma once
// Keyboard and pointer state. Modifier bits keep Velmora's portable stored form
// (shift 0x20000, control 0x40000, alt 0x80000, super 0x100000).
#include <cstdint>

#include "core/Geometry.h"
#include "core/ModifierFlags.h"

namespace corvane {


class Input {
public:
    virtual ~Input() = default;
    virtual std::uint32_t currentModifierFlags() = 0;
    virtual Point pointerLocation() = 0;
    virtual std::uint32_t pressedMouseButtons() = 0;  // bit 0: primary
};

}  // namespace corvane
