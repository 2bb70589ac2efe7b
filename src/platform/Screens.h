#pragma once
#include <string>
#include <vector>

#include "core/Geometry.h"

namespace corvane {

struct Screen {
    std::string name;
    Rect frame;
    Rect visibleFrame;  // minus docks and panels on it
    friend bool operator==(const Screen&, const Screen&) = default;
};

class Screens {
public:
    virtual ~Screens() = default;
    virtual std::vector<Screen> screens() = 0;  // primary first
};

}  // namespace corvane
