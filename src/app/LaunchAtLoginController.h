#pragma once
// The "Launch at login" switch over the session's login items: on while the item is registered,
// also when the session still has to approve it; switching asks the service only when the state
// would change, and keeps the reason of a failure for the settings to show.
#include <QObject>
#include <memory>
#include <optional>
#include <string>

#include "LoginItemService.h"

namespace corvane {

class LaunchAtLoginController : public QObject {
    Q_OBJECT

public:
    explicit LaunchAtLoginController(std::unique_ptr<LoginItemService> service, QObject* parent = nullptr);

    LoginItemStatus status() const { return status_; }
    bool isOn() const;
    // The service's reason for the last failed switch; cleared by the next switch.
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }

    void setEnabled(bool on);
    // Reads the status again: the user may have changed the session's settings meanwhile.
    void refresh();

signals:
    void changed();

private:
    std::unique_ptr<LoginItemService> service_;
    LoginItemStatus status_;
    std::optional<std::string> errorMessage_;
};

}  // namespace corvane
