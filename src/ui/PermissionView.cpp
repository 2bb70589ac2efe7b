/*
 * Builds a fixed, centred column asking for Accessibility access: a warning symbol, a headline
 * that also names the view for assistive technology, an explanation, two buttons and two hints.
 * One button asks the WindowManager to request permission and the other makes it refresh. The view
 * keeps no state of its own. Both buttons call the manager passed in, which the lambdas capture by
 * reference, so it must outlive the view.
 */
#include "PermissionView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "SectionHeader.h"
#include "Symbols.h"
#include "UiText.h"
#include "app/WindowManager.h"

namespace corvane {

PermissionView::PermissionView(WindowManager& manager, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(14);
    // Centres a widget horizontally at its preferred size; the captions below are added without it
    // so their wrapped text can use the full width.
    auto centred = [&](QWidget* w) { layout->addWidget(w, 0, Qt::AlignHCenter); };

    auto* symbol = new QLabel;
    // The symbol is rendered once at 34 by 34 pixels as a fixed pixmap.
    symbol->setPixmap(Symbols::warning().pixmap(34, 34));
    centred(symbol);
    auto* headline = new QLabel(qtext(L10n::text("Accessibility access needed")));
    makeBold(headline);
    centred(headline);
    // The headline's text doubles as the whole view's accessible name.
    setAccessibleName(headline->text());
    auto* explanation = new QLabel(qtext(L10n::text(
        "Velmora uses Accessibility to read, move, resize, and focus windows. Screen Recording is used only for window "
        "preview thumbnails. Data stays on this Mac.")));
    makeCaption(explanation);
    explanation->setAlignment(Qt::AlignCenter);
    layout->addWidget(explanation);

    auto* request = new QPushButton(qtext(L10n::text("Open Accessibility Settings")));
    request->setAccessibleName(request->text());
    request->setDefault(true);
    // The manager is captured by reference, so it must outlive this view.
    connect(request, &QPushButton::clicked, this, [&manager] { manager.requestPermission(); });
    centred(request);
    auto* checkAgain = new QPushButton(qtext(L10n::text("I've enabled it — check again")));
    checkAgain->setAccessibleName(checkAgain->text());
    // Lets the user ask the manager to look at the permission again after granting it in the
    // system settings.
    connect(checkAgain, &QPushButton::clicked, this, [&manager] { manager.refresh(); });
    centred(checkAgain);

    auto* hint = new QLabel(qtext(L10n::text(
        "If Velmora is already enabled, turn it off and on again. Rebuilt local apps may need to be re-authorized.")));
    makeCaption(hint);
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint);
    auto* session = new QLabel(qtext(L10n::text("Grant permission to the copy in your Applications folder—not the build under dist.")));
    makeCaption(session);
    makeBold(session);
    session->setAlignment(Qt::AlignCenter);
    // A fixed orange instead of a palette role sets this note apart from the muted captions above
    // it.
    session->setStyleSheet(QStringLiteral("color: #d9822b;"));
    layout->addWidget(session);
}

}  // namespace corvane
