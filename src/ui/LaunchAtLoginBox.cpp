/*
 * Shows the launch-at-login switch, a hint about approval and the last error, all read from
 * LaunchAtLoginController. A user toggle goes to setEnabled, and the controller's changed signal
 * redraws every widget through render(). Being shown, or the application becoming active, asks the
 * controller to read the entry again. The checkbox keeps no state of its own: render resets it
 * from isOn() each time.
 */
#include "LaunchAtLoginBox.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "SectionHeader.h"
#include "UiText.h"
#include "app/LaunchAtLoginController.h"

namespace corvane {

LaunchAtLoginBox::LaunchAtLoginBox(LaunchAtLoginController& controller, QWidget* parent)
    : QGroupBox(qtext(L10n::text("Startup")), parent), controller_(controller) {
    setAccessibleName(title());
    auto* layout = new QVBoxLayout(this);
    toggle_ = new QCheckBox(qtext(L10n::text("Launch at login")));
    toggle_->setAccessibleName(toggle_->text());
    layout->addWidget(toggle_);
    auto* caption = new QLabel(qtext(L10n::text("Automatically launch Velmora when you log in to your Mac.")));
    makeCaption(caption);
    caption->setAccessibleName(caption->text());
    layout->addWidget(caption);
    // No settings pane can be opened on every desktop, so the text says what to do.
    approval_ = new QLabel(qtext(L10n::text("Allow Velmora in System Settings to enable launch at login.")));
    approval_->setWordWrap(true);
    approval_->setAccessibleName(approval_->text());
    layout->addWidget(approval_);
    error_ = new QLabel;
    error_->setWordWrap(true);
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    error_->setStyleSheet(QStringLiteral("color: #c0392b;"));
    layout->addWidget(error_);

    // Only user toggles reach the controller, because render blocks the signal while it sets the
    // box.
    connect(toggle_, &QCheckBox::toggled, this, [this](bool on) { controller_.setEnabled(on); });
    connect(&controller_, &LaunchAtLoginController::changed, this, &LaunchAtLoginBox::render);
    // Returning to the application refreshes the entry, which may have changed outside while the
    // application was inactive.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) controller_.refresh();
    });
    // The first render matches the widgets to the controller before any changed signal has
    // arrived.
    render();
}

void LaunchAtLoginBox::showEvent(QShowEvent* event) {
    // Each showing of the box reads the entry again.
    controller_.refresh();
    QGroupBox::showEvent(event);
}

void LaunchAtLoginBox::render() {
    // The switch follows the entry as read back, also after a failed switch.
    const QSignalBlocker quiet(toggle_);
    toggle_->setChecked(controller_.isOn());
    approval_->setVisible(controller_.status() == LoginItemStatus::requiresApproval);
    const auto& error = controller_.errorMessage();
    // A present message, even an empty one, shows the error label; without one the text is cleared
    // and the label hidden.
    error_->setText(error ? qtext(L10n::text("Could not update login item: %@", *error)) : QString());
    error_->setAccessibleName(error_->text());
    error_->setVisible(error.has_value());
}

}  // namespace corvane
