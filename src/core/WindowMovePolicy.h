#pragma once
// How a window is given a frame: position, size, then position again, because a desktop may
// shift a window while resizing it (to keep it on screen).
#include <array>
#include <string_view>

namespace corvane {

enum class WindowMoveOperation { size, position };

namespace WindowMovePolicy {

inline constexpr std::array<WindowMoveOperation, 3> operations{WindowMoveOperation::position, WindowMoveOperation::size,
                                                               WindowMoveOperation::position};

// Applications that accept a new size only after they have seen the new position.
constexpr bool requiresSettledPositionBeforeSize(std::string_view bundleIdentifier) {
    return bundleIdentifier == "com.apple.finder" || bundleIdentifier == "com.adobe.Photoshop";
}

}  // namespace WindowMovePolicy

}  // namespace corvane
