/*
 * Checks an update feed URL and a Base64 public key, builds a configuration only when both pass,
 * and decodes the kept key back to bytes. isHttpsURL parses by hand: it checks the scheme and the
 * two slashes, strips user information and port, and requires a non-empty host. make uses it and
 * then requires the key to decode to 32 bytes.
 */
#include "UpdateConfiguration.h"

#include <algorithm>
#include <cctype>

#include "Base64.h"

namespace corvane {

namespace {

constexpr std::size_t publicKeyLength = 32;

}  // namespace

bool isHttpsURL(std::string_view url) {
    // Any control character, space or DEL rejects the URL outright, so no later step sees them.
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }))
        return false;
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (scheme != "https" || url.substr(colon + 1, 2) != "//") return false;
    std::string_view authority = url.substr(colon + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    // The host ends at the port's colon, except inside an IPv6 literal.
    const auto hostEnd = authority.starts_with('[') ? authority.find(']') : authority.find(':');
    if (authority.starts_with('[')) return hostEnd != std::string_view::npos && hostEnd > 1;
    return authority.substr(0, hostEnd).size() > 0;
}

std::optional<UpdateConfiguration> UpdateConfiguration::make(std::optional<std::string> feedURL,
                                                             std::optional<std::string> publicKey) {
    if (!feedURL || !isHttpsURL(*feedURL) || !publicKey) return std::nullopt;
    const auto key = Base64::decode(*publicKey);
    if (!key || key->size() != publicKeyLength) return std::nullopt;
    // The key is kept in its Base64 form; publicKeyBytes decodes it again when the bytes are
    // needed.
    return UpdateConfiguration{std::move(*feedURL), std::move(*publicKey)};
}

std::string UpdateConfiguration::publicKeyBytes() const {
    // Gives an empty string when the stored text does not decode, which can only happen if
    // publicKey was set other than through make.
    return Base64::decode(publicKey).value_or(std::string());
}

}  // namespace corvane
