/*
 * Keeps a cached login-item status in step with the service. A switch re-reads the status, calls
 * register or unregister only when the wanted state differs, keeps any failure reason and always
 * emits changed. refresh emits only when the status moved.
 */
#include "LaunchAtLoginController.h"

namespace corvane {

LaunchAtLoginController::LaunchAtLoginController(std::unique_ptr<LoginItemService> service, QObject* parent)
    : QObject(parent), service_(std::move(service)), status_(service_->status()) {}

bool LaunchAtLoginController::isOn() const {
    return status_ == LoginItemStatus::enabled || status_ == LoginItemStatus::requiresApproval;
}

void LaunchAtLoginController::setEnabled(bool on) {
    // Re-read first: the session settings may have changed the item since the last read, and isOn
    // must judge the current state.
    status_ = service_->status();
    errorMessage_.reset();
    if (on && !isOn())
        errorMessage_ = service_->registerItem();
    else if (!on && isOn())
        errorMessage_ = service_->unregisterItem();
    status_ = service_->status();
    emit changed();
}

void LaunchAtLoginController::refresh() {
    const auto status = service_->status();
    if (status == status_) return;
    status_ = status;
    emit changed();
}

}  // namespace corvane
