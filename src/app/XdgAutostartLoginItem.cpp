/*
 * Reads, writes and removes the autostart desktop entry at the path given to the constructor.
 * status parses the file's main group and turns the Hidden and X-GNOME-Autostart-enabled keys into
 * a status, registerItem writes a whole new entry whose Exec runs the stored executable, and
 * unregisterItem deletes the file. Each method first checks for an absent path, and no order of
 * calls is needed.
 */
#include "XdgAutostartLoginItem.h"

#include <system_error>

#include "core/DesktopEntryCommand.h"
#include "core/DesktopEntryFile.h"
#include "core/L10n.h"
#include "persistence/StoredFile.h"

namespace corvane {

XdgAutostartLoginItem::XdgAutostartLoginItem(std::optional<std::filesystem::path> entryFile, std::string executable)
    : entryFile_(std::move(entryFile)), executable_(std::move(executable)) {}

LoginItemStatus XdgAutostartLoginItem::status() const {
    if (!entryFile_) return LoginItemStatus::notRegistered;
    const auto contents = StoredFile::read(*entryFile_);
    // An entry nobody can read starts nothing; registering replaces it.
    if (contents.status != StoredFile::Contents::Status::read) return LoginItemStatus::notRegistered;
    // Only the main group's keys count; a key set in another group does not switch the entry off.
    const auto values = DesktopEntryFile::mainGroup(contents.bytes);
    // An exact string match: "Hidden=false", or a key that is missing, does not match.
    auto is = [&](const char* key, const char* value) {
        const auto found = values.find(key);
        return found != values.end() && found->second == value;
    };
    // Either key switches the entry off; with neither one, the entry counts as enabled.
    if (is("Hidden", "true") || is("X-GNOME-Autostart-enabled", "false")) return LoginItemStatus::requiresApproval;
    return LoginItemStatus::enabled;
}

std::optional<std::string> XdgAutostartLoginItem::registerItem() {
    if (!entryFile_) return L10n::text("There is no configuration folder: neither HOME nor XDG_CONFIG_HOME is set.");
    // The entry is rebuilt in full, so a Hidden or enabled key added by the desktop is gone after
    // registering again. The command line is built first and then escaped as a desktop entry
    // value.
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Velmora\n"
                              "Comment=Gather windows of any application into tab groups\n"
                              "Exec=" +
                              DesktopEntryFile::escapeValue(DesktopEntryCommand::exec({executable_})) +
                              "\n"
                              "Icon=velmora\n"
                              "Terminal=false\n";
    // Gives the write's error text, or nullopt when the entry was written.
    return StoredFile::writeAtomically(*entryFile_, entry);
}

std::optional<std::string> XdgAutostartLoginItem::unregisterItem() {
    // Without a path nothing can be registered, so there is nothing to remove and it counts as
    // success.
    if (!entryFile_) return std::nullopt;
    std::error_code error;
    // A file that is already missing sets no error here, so unregistering twice succeeds.
    std::filesystem::remove(*entryFile_, error);
    if (error) return error.message();
    return std::nullopt;
}

}  // namespace corvane
