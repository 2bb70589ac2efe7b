/*
 * Turns the build's compile-time strings into values; an empty build number or update setting
 * counts as not given.
 */
#include "BuildConfiguration.h"

namespace corvane::BuildConfiguration {

namespace {

std::optional<std::string> given(const char* value) {
    // Only an empty string yields nullopt.
    if (!*value) return std::nullopt;
    return value;
}

}  // namespace

std::string version() { return VELMORA_VERSION; }

std::optional<std::string> buildNumber() { return given(VELMORA_BUILD_NUMBER); }

std::optional<UpdateConfiguration> updates() {
    return UpdateConfiguration::make(given(VELMORA_UPDATE_FEED_URL), given(VELMORA_UPDATE_PUBLIC_KEY));
}

}  // namespace corvane::BuildConfiguration
