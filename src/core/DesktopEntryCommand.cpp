/*
 * Turns a desktop entry's Exec line into an argument list and back. split breaks the line into
 * words and marks any word that contained a double quote; arguments expands field codes in
 * unquoted words and keeps quoted words literal; exec quotes and escapes every argument, so
 * arguments reads each one back as given.
 */
#include "DesktopEntryCommand.h"

namespace corvane::DesktopEntryCommand {

namespace {

struct Word {
    std::string text;
    bool quoted = false;
};

// Inside quotes, a backslash takes the next character literally, and an unterminated quote returns
// nothing. A quote opened mid-word continues that word, so a"b c" becomes the single quoted word
// "ab c".
std::optional<std::vector<Word>> split(std::string_view exec) {
    std::vector<Word> words;
    std::optional<Word> current;
    bool inQuotes = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (inQuotes) {
            if (c == '\\' && i + 1 < exec.size()) {
                current->text += exec[++i];
            } else if (c == '"') {
                inQuotes = false;
            } else {
                current->text += c;
            }
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (current) words.push_back(std::move(*current));
            current.reset();
        } else {
            if (!current) current.emplace();
            if (c == '"') {
                inQuotes = current->quoted = true;
            } else {
                current->text += c;
            }
        }
    }
    if (inQuotes) return std::nullopt;
    if (current) words.push_back(std::move(*current));
    return words;
}

}  // namespace

std::optional<std::vector<std::string>> arguments(std::string_view exec, const Launch& launch) {
    if (launch.file && !launch.file->starts_with('/')) return std::nullopt;
    auto words = split(exec);
    if (!words) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& [text, quoted] : *words) {
        if (quoted) {
            // Quotes keep their text as it is; a field code there has no defined meaning.
            for (std::size_t i = 0; i + 1 < text.size(); ++i)
                if (text[i] == '%' && text[++i] != '%') return std::nullopt;
            std::string literal;
            for (std::size_t i = 0; i < text.size(); ++i) {
                literal += text[i];
                if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
            }
            out.push_back(std::move(literal));
            continue;
        }
        // Codes that stand alone may become no argument at all, or two.
        if (text.size() == 2 && text[0] == '%') {
            switch (text[1]) {
            case 'f':
            case 'F':
            case 'u':
            case 'U':
                if (launch.file) out.push_back(*launch.file);
                continue;
            case 'i':
                if (launch.icon) {
                    out.emplace_back("--icon");
                    out.push_back(*launch.icon);
                }
                continue;
            case '%': break;
            default:
                if (text[1] != 'c') continue;
            }
        }
        std::string expanded;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '%' || i + 1 == text.size()) {
                expanded += text[i];
                continue;
            }
            // Embedded in a word, %f and %u insert the file or nothing, %c the name and %% a
            // percent sign; other codes vanish, e.g. "--x=%k" gives "--x=".
            switch (text[++i]) {
            case '%': expanded += '%'; break;
            case 'f':
            case 'u':
                if (launch.file) expanded += *launch.file;
                break;
            case 'c': expanded += launch.name; break;
            default: break;  // %F %U %i only stand alone; the rest are deprecated or not ours
            }
        }
        out.push_back(std::move(expanded));
    }
    // Fails when every word expanded to nothing or when the program name is empty.
    if (out.empty() || out.front().empty()) return std::nullopt;
    return out;
}

std::string exec(const std::vector<std::string>& argv) {
    std::string out;
    for (const auto& argument : argv) {
        if (!out.empty()) out += ' ';
        out += '"';
        for (char c : argument) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
            if (c == '%') out += '%';
            out += c;
        }
        out += '"';
    }
    return out;
}

}  // namespace corvane::DesktopEntryCommand
