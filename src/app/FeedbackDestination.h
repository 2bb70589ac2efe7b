#pragma once
// Velmora's own feedback mail: its address, and the pre-filled mail to it in the user's language
// with this copy's version and the operating system's name.
#include <string>

namespace corvane::FeedbackDestination {

inline constexpr const char* address = "feedback@velmora.app";

std::string emailURL();

}  // namespace corvane::FeedbackDestination
