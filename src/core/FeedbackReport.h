#pragma once
// The pre-filled feedback mail: a mailto URL (RFC 6068) whose body ends with the versions of
// Velmora and of the operating system, so a report says what it was seen on.
#include <optional>
#include <string>
#include <string_view>

namespace corvane::FeedbackReport {

// "mailto:" + recipient + "?subject=…&body=…", the body followed by "\n\n---\n", the version line
// ("Velmora 1.2.0", with " (build)" when a build is given and not empty) and the operating system.
// Every byte of the query outside RFC 3986's unreserved characters is percent-encoded, line
// breaks as %0D%0A as RFC 6068 asks.
std::string emailURL(std::string_view recipient, std::string_view subject, std::string_view body,
                     std::string_view appVersion, const std::optional<std::string>& buildVersion,
                     std::string_view operatingSystem);

// PRETTY_NAME of an os-release file's text (shell-style assignments: double quotes with \" \\ \$ \`
// escapes, single quotes taken literally); "Linux" when there is none or it is empty.
std::string operatingSystemName(std::string_view osRelease);

}  // namespace corvane::FeedbackReport
