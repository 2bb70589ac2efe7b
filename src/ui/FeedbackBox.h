#pragma once
// "Feedback": a button that opens a pre-filled mail to Velmora's feedback address in the user's
// mail app; when no application takes the link, a message names the address instead.
#include <QGroupBox>

#include "UrlOpener.h"

namespace corvane {

class FeedbackBox : public QGroupBox {
    Q_OBJECT

public:
    explicit FeedbackBox(UrlOpener open = openWithDesktop, QWidget* parent = nullptr);
};

// Opens the feedback mail. When that fails, says so in a message that blocks nothing: on
// `alertParent` (window-modal) or, without one, on its own.
void sendFeedback(const UrlOpener& open, QWidget* alertParent);

}  // namespace corvane
