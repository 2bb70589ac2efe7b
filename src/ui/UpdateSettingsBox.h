#pragma once
// "Software updates": this copy's version and, in a build configured for updates, the check
// button and what the last check found (a newer version with its release page to open, Velmora
// being up to date, or why the check failed). Velmora only tells; the user opens the page. Only the
// controller changes what it shows, so it follows the controller's signal.
#include <QGroupBox>

#include "UrlOpener.h"

class QLabel;
class QPushButton;

namespace corvane {

class UpdateController;

class UpdateSettingsBox : public QGroupBox {
    Q_OBJECT

public:
    explicit UpdateSettingsBox(UpdateController& updates, UrlOpener open = openWithDesktop, QWidget* parent = nullptr);

private:
    void render();

    UpdateController& updates_;
    QPushButton* check_ = nullptr;
    QLabel* result_ = nullptr;
    QPushButton* releasePage_ = nullptr;
};

// What the last finished check found, in a sentence.
QString updateCheckResultText(const UpdateController& updates);

// The result of a check the user asked for from outside the settings window, in a message that
// blocks nothing; a newer version comes with a button to its release page.
void showUpdateCheckResult(const UpdateController& updates, const UrlOpener& open);

}  // namespace corvane
