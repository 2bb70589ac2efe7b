#pragma once
// A desktop entry's Exec value as the argument vector of the program it starts, by the
// desktop-entry rules: arguments split at spaces, double quotes group (backslash escapes inside
// them), field codes expanded. The folder or file handed over always stays one argument, and no
// shell ever sees any of it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::DesktopEntryCommand {

struct Launch {
    std::optional<std::string> file{};  // absolute path for %f %F %u %U; none: those expand to nothing
    std::optional<std::string> icon{};  // the entry's Icon, for %i
    std::string name{};                 // the entry's Name, for %c
};

// None for an Exec that cannot be read (an open quote, a field code inside quotes), that names no
// program, or a file that is not an absolute path (a leading '-' would read as an option).
std::optional<std::vector<std::string>> arguments(std::string_view exec, const Launch& launch);

// The Exec value (before the key file's own escapes) that `arguments` reads back as exactly
// `argv`: every argument quoted, '"', '`', '$' and '\\' escaped, '%' doubled.
std::string exec(const std::vector<std::string>& argv);

}  // namespace corvane::DesktopEntryCommand
