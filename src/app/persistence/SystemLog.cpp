/*
 * Makes arbitrary text fit to log as one line and writes it to standard error. escapeLogText walks
 * ASCII byte by byte and everything else by UTF-8 character, and systemLog appends the line feed.
 */
#include "SystemLog.h"

#include <cstdio>

#include "core/Utf8.h"

namespace corvane {

namespace {

void appendEscape(std::string& out, const char* format, unsigned value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, value);
    out += buffer;
}

}  // namespace

std::string escapeLogText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // For ASCII, a backslash is doubled, \n \r \t become two-character escapes, and other
        // controls and DEL become \xHH, e.g. byte 0x1B becomes "\x1B".
        if (c < 0x80) {
            switch (c) {
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    if (c < 0x20 || c == 0x7F) appendEscape(out, "\\x%02X", c);
                    else out.push_back(char(c));
            }
            ++i;
            continue;
        }
        const auto character = Utf8::characterAt(text, i);
        if (!character) {
            appendEscape(out, "\\x%02X", c);
            ++i;
            continue;
        }
        const auto codePoint = unsigned(character->codePoint);
        if (codePoint <= 0x9F || codePoint == 0x2028 || codePoint == 0x2029)
            appendEscape(out, "\\u%04X", codePoint);
        else
            out.append(text.substr(i, character->length));
        i += character->length;
    }
    return out;
}

void systemLog(std::string_view message) {
    auto line = escapeLogText(message);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace corvane
