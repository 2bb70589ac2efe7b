#pragma once
// The key file form of desktop entries (application folders, autostart): the values of the
// "[Desktop Entry]" group with the value escapes (\s \n \t \r \\) undone, and the inverse for
// writing one. Exec's own quoting is DesktopEntryCommand's.
#include <string>
#include <string_view>
#include <unordered_map>

namespace corvane::DesktopEntryFile {

// Keys as written (localised keys such as "Name[de]" included); the first of repeated keys wins.
std::unordered_map<std::string, std::string> mainGroup(std::string_view text);

// `value` as it must be written after "Key=" so that mainGroup reads it back unchanged.
std::string escapeValue(std::string_view value);

}  // namespace corvane::DesktopEntryFile
