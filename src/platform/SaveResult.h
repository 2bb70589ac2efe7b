#pragma once
// Whether a change reached the disk, and why not when it did not.
#include <optional>
#include <string>

namespace corvane {

struct SaveResult {
    std::optional<std::string> failure;
    explicit operator bool() const { return !failure; }
};

}  // namespace corvane
