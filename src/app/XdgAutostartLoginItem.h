#pragma once
// The login item as an XDG autostart entry: a desktop entry in the user's autostart folder whose
// Exec starts the running executable by its absolute path. An entry that the desktop's session
// settings switched off (Hidden=true, X-GNOME-Autostart-enabled=false) stays registered but
// requires approval: only the user can switch it back on there.
#include <filesystem>
#include <optional>

#include "LoginItemService.h"

namespace corvane {

class XdgAutostartLoginItem final : public LoginItemService {
public:
    // Without an entry file (no HOME, no XDG_CONFIG_HOME) nothing is registered and registering fails.
    XdgAutostartLoginItem(std::optional<std::filesystem::path> entryFile, std::string executable);

    LoginItemStatus status() const override;
    std::optional<std::string> registerItem() override;
    std::optional<std::string> unregisterItem() override;

private:
    std::optional<std::filesystem::path> entryFile_;
    std::string executable_;
};

}  // namespace corvane
