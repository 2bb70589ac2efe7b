#pragma once
// Where Velmora looks for news of a newer version, and the key the news must be signed with.
// Without a valid configuration Velmora never contacts an update server.
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

struct UpdateConfiguration {
    std::string feedURL;
    std::string publicKey;  // standard Base64 of a 32-byte Ed25519 public key, as given

    // None unless the feed URL is an https URL with a host (scheme compared in lower case) and the
    // key decodes to exactly 32 bytes.
    static std::optional<UpdateConfiguration> make(std::optional<std::string> feedURL, std::optional<std::string> publicKey);

    // The key's 32 bytes.
    std::string publicKeyBytes() const;

    friend bool operator==(const UpdateConfiguration&, const UpdateConfiguration&) = default;
};

// An absolute URL whose scheme is https (any case) and whose authority names a host.
bool isHttpsURL(std::string_view url);

}  // namespace corvane
