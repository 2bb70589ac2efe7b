/*
 * Builds the feedback mailto URL and reads the system's display name from os-release text.
 * emailURL adds a version line and the system name to the body, then percent-encodes recipient,
 * subject and body. operatingSystemName finds PRETTY_NAME and strips its shell quoting.
 */
#include "FeedbackReport.h"

#include <sstream>

namespace corvane::FeedbackReport {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Copies unreserved bytes and those in alsoAllowed, and writes every other byte as %XX in
// upper-case hex. A space becomes %20, and each byte of a multibyte character is encoded on its
// own.
std::string percentEncoded(std::string_view text, std::string_view alsoAllowed = {}) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (isUnreserved(c) || alsoAllowed.find(char(c)) != std::string_view::npos) {
            out += char(c);
        } else if (c == '\n' && (i == 0 || text[i - 1] != '\r')) {
            // A bare LF becomes CRLF. In a CR LF pair the CR is encoded as %0D and the LF as %0A,
            // so "a\nb" and "a\r\nb" both give a%0D%0Ab.
            out += "%0D%0A";
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

// A value of an os-release line, with the quoting of the shell undone.
std::string unquoted(std::string_view value) {
    std::string out;
    char quote = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (quote == '\'') {
            if (c == '\'') quote = 0;
            else out += c;
        } else if (c == '\\' && i + 1 < value.size() &&
                   (quote == 0 || std::string_view("\"\\$`").find(value[i + 1]) != std::string_view::npos)) {
            out += value[++i];
        } else if (c == '"' || (c == '\'' && quote == 0)) {
            quote = quote == c ? 0 : c;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string emailURL(std::string_view recipient, std::string_view subject, std::string_view body,
                     std::string_view appVersion, const std::optional<std::string>& buildVersion,
                     std::string_view operatingSystem) {
    std::string versionLine = "Velmora " + std::string(appVersion);
    if (buildVersion && !buildVersion->empty()) versionLine += " (" + *buildVersion + ")";
    const std::string fullBody = std::string(body) + "\n\n---\n" + versionLine + "\n" + std::string(operatingSystem);
    return "mailto:" + percentEncoded(recipient, "@") + "?subject=" + percentEncoded(subject) +
           "&body=" + percentEncoded(fullBody);
}

std::string operatingSystemName(std::string_view osRelease) {
    std::istringstream lines{std::string(osRelease)};
    std::string name;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        constexpr std::string_view key = "PRETTY_NAME=";
        // Every PRETTY_NAME line overwrites the previous one, so the last wins.
        if (line.starts_with(key)) name = unquoted(std::string_view(line).substr(key.size()));
    }
    return name.empty() ? "Linux" : name;
}

}  // namespace corvane::FeedbackReport
