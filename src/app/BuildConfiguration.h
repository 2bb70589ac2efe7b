#pragma once
// What the build says about this copy of Velmora: its version, its build number and where it
// learns of newer versions (CMake cache variables VELMORA_BUILD_NUMBER, VELMORA_UPDATE_FEED_URL
// and VELMORA_UPDATE_PUBLIC_KEY, all empty by default).
#include <optional>
#include <string>

#include "core/UpdateConfiguration.h"

namespace corvane::BuildConfiguration {

std::string version();                     // the project's version, "0.1.0"
std::optional<std::string> buildNumber();  // none when the build gave none
std::optional<UpdateConfiguration> updates();

}  // namespace corvane::BuildConfiguration
