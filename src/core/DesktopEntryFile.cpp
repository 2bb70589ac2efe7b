/*
 * Reads the "[Desktop Entry]" group of a key file into a map, and writes values back. mainGroup
 * walks the text line by line and keeps key=value pairs only while inside that group, passing each
 * value through unescapeValue. escapeValue produces text that unescapeValue turns back into the
 * same value.
 */
#include "DesktopEntryFile.h"

#include <sstream>

namespace corvane::DesktopEntryFile {

namespace {

std::string unescapeValue(std::string_view v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\' || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        switch (v[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        // Not an escape of the value: the quoting of Exec reads it ("\"" inside quotes).
        default:
            out += '\\';
            out += v[i];
            break;
        }
    }
    return out;
}

}  // namespace

std::unordered_map<std::string, std::string> mainGroup(std::string_view text) {
    std::unordered_map<std::string, std::string> values;
    bool inMainGroup = false;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // Only a header exactly equal to [Desktop Entry] enters the group, and any other
            // header, even a later one, leaves it.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        // Spaces around '=' are dropped, so "Name = x" gives key "Name" and value "x".
        std::string key = line.substr(0, eq);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        std::size_t start = eq + 1;
        while (start < line.size() && line[start] == ' ') ++start;
        values.emplace(std::move(key), unescapeValue(std::string_view(line).substr(start)));
    }
    return values;
}

// Only a first space is escaped, because mainGroup skips only leading spaces: "  x" becomes "\s
// x".
std::string escapeValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        switch (value[i]) {
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        // Leading spaces would be taken for the space around '='.
        case ' ': out += i == 0 ? "\\s" : " "; break;
        default: out += value[i]; break;
        }
    }
    return out;
}

}  // namespace corvane::DesktopEntryFile
