/*
 * Builds the Feedback group box and the action its button runs. sendFeedback hands the feedback
 * mail link to the given opener; only when the opener returns false does it show a warning that
 * names the address and deletes itself once closed.
 */
#include "FeedbackBox.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "SectionHeader.h"
#include "UiText.h"
#include "app/FeedbackDestination.h"

namespace corvane {

void sendFeedback(const UrlOpener& open, QWidget* alertParent) {
    if (open(QUrl(qtext(FeedbackDestination::emailURL())))) return;
    auto* alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Velmora"), qtext(L10n::text("Could not open feedback page")), QMessageBox::NoButton, alertParent);
    alert->setInformativeText(qtext(L10n::text("Please send your feedback by email to %@.", FeedbackDestination::address)));
    alert->addButton(qtext(L10n::text("OK")), QMessageBox::AcceptRole);
    // Nothing else keeps the pointer, so the box frees itself when dismissed.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Selectable text lets the user copy the address out of the message.
    alert->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // With a parent, open() makes the box window-modal without blocking this call; without one,
    // show() puts it up on its own.
    if (alertParent)
        alert->open();
    else
        alert->show();
}

FeedbackBox::FeedbackBox(UrlOpener open, QWidget* parent) : QGroupBox(qtext(L10n::text("Feedback")), parent) {
    setAccessibleName(title());
    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(qtext(L10n::text("Found a problem or have a suggestion?")));
    makeBold(question);
    question->setAccessibleName(question->text());
    layout->addWidget(question);
    auto* explanation = new QLabel(qtext(L10n::text("Open a pre-filled email in your default mail app. It includes only the "
                                                    "Velmora and macOS versions; you choose what to send.")));
    makeCaption(explanation);
    explanation->setAccessibleName(explanation->text());
    layout->addWidget(explanation);
    auto* send = new QPushButton(qtext(L10n::text("Send feedback")));
    send->setAccessibleName(send->text());
    // The opener is moved into the lambda, so every click uses the one given to the constructor.
    connect(send, &QPushButton::clicked, this, [this, open = std::move(open)] { sendFeedback(open, this); });
    layout->addWidget(send, 0, Qt::AlignLeft);
}

}  // namespace corvane
