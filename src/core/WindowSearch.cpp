/*
 * Filters window entries by a typed query. The query and each entry field are reduced by folded to
 * a case-folded ICU string without combining marks, and the query is split into words on Unicode
 * white space. An entry matches when every word is a substring of at least one of its fields.
 * containsEveryWord applies the same reduction to a single text.
 */
#include "WindowSearch.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace corvane::WindowSearch {

namespace {

// Decomposed, without combining marks, case-folded: "Café" and "CAFE" both become "cafe".
icu::UnicodeString folded(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString source = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), std::int32_t(text.size())));
    // If the NFD normalizer cannot be obtained, or normalization fails, the undecomposed text is
    // used instead. Precomposed accented letters then stay whole and do not match their bare
    // letters.
    icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(source, status) : source;
    if (U_FAILURE(status)) decomposed = source;
    icu::UnicodeString out;
    for (std::int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        // Decomposition splits an accented letter into a base letter plus a combining mark.
        // Dropping the mark leaves the base letter, so "é" becomes "e".
        if (u_charType(c) != U_NON_SPACING_MARK) out.append(c);
        // The loop steps by the code point's UTF-16 length, so characters outside the Basic
        // Multilingual Plane are read whole.
        i += U16_LENGTH(c);
    }
    return out.foldCase(U_FOLD_CASE_DEFAULT);
}

std::vector<icu::UnicodeString> words(std::string_view query) {
    const icu::UnicodeString text = folded(query);
    std::vector<icu::UnicodeString> out;
    icu::UnicodeString word;
    for (std::int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        // Runs of white space produce no empty words, because a word is pushed only when it is
        // non-empty.
        if (u_isUWhiteSpace(c)) {
            if (!word.isEmpty()) out.push_back(word);
            word.remove();
        } else {
            word.append(c);
        }
    }
    if (!word.isEmpty()) out.push_back(word);
    return out;
}

}  // namespace

std::vector<WindowSearchEntry> results(const std::vector<WindowSearchEntry>& entries, std::string_view query,
                                       bool includeGroupName) {
    const auto queryWords = words(query);
    // A blank or all-white-space query keeps every entry, in input order.
    if (queryWords.empty()) return entries;
    std::vector<WindowSearchEntry> matches;
    for (const auto& entry : entries) {
        // Fields are folded again for each entry on every call, and nothing is cached between
        // calls.
        std::vector<icu::UnicodeString> fields{folded(entry.appName), folded(entry.title)};
        if (includeGroupName) fields.push_back(folded(entry.groupName));
        const bool all = std::all_of(queryWords.begin(), queryWords.end(), [&](const icu::UnicodeString& word) {
            // Different words may match different fields. "mail inbox" matches an entry whose
            // application name holds "Mail" and whose title holds "Inbox".
            return std::any_of(fields.begin(), fields.end(), [&](const icu::UnicodeString& f) { return f.indexOf(word) >= 0; });
        });
        if (all) matches.push_back(entry);
    }
    return matches;
}

bool containsEveryWord(std::string_view text, std::string_view words) {
    const icu::UnicodeString haystack = folded(text);
    const auto needles = WindowSearch::words(words);
    return std::all_of(needles.begin(), needles.end(), [&](const icu::UnicodeString& w) { return haystack.indexOf(w) >= 0; });
}

}  // namespace corvane::WindowSearch
