#pragma once
// The system log of Velmora on Linux: standard error, one line per message.
#include <string>
#include <string_view>

namespace corvane {

// Line breaks and other control characters, bytes that are not UTF-8, C1 controls and the Unicode
// line separators become escapes and backslashes are doubled, so text from other applications can
// neither split a line nor forge one.
std::string escapeLogText(std::string_view text);

// Writes the escaped message and a line feed to standard error in one write.
void systemLog(std::string_view message);

}  // namespace corvane
