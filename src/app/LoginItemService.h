#pragma once
// The session's list of programs started at login, as far as Velmora's own entry goes.
#include <optional>
#include <string>

namespace corvane {

enum class LoginItemStatus {
    notRegistered,
    enabled,
    requiresApproval,  // registered, but the session was told not to start it
};

class LoginItemService {
public:
    virtual ~LoginItemService() = default;
    virtual LoginItemStatus status() const = 0;
    // Each returns the reason of a failure, none on success.
    virtual std::optional<std::string> registerItem() = 0;
    virtual std::optional<std::string> unregisterItem() = 0;
};

}  // namespace corvane
