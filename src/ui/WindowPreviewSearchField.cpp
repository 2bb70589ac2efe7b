/*
 * Turns key presses handed in from outside into synthetic `QKeyEvent`s sent straight to the line
 * edit. This lets `QLineEdit`'s own handling do the typing, cursor movement and deletion. Keys
 * that map to an editing key travel without text; all others travel as text only.
 */
#include "WindowPreviewSearchField.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "UiText.h"
#include "core/KeyCode.h"

namespace corvane {

namespace {

// Only these codes become editing keys; every other code becomes `Key_unknown`, which `type`
// treats as plain text input.
Qt::Key qtKey(std::uint16_t keyCode) {
    switch (keyCode) {
    case KeyCode::leftArrow: return Qt::Key_Left;
    case KeyCode::rightArrow: return Qt::Key_Right;
    case 115: return Qt::Key_Home;
    case 119: return Qt::Key_End;
    case 51: return Qt::Key_Backspace;
    case 117: return Qt::Key_Delete;
    default: return Qt::Key_unknown;
    }
}

}  // namespace

WindowPreviewSearchField::WindowPreviewSearchField(QWidget* parent) : QLineEdit(parent) {
    setPlaceholderText(qtext(L10n::text("Search windows")));
    setAccessibleName(qtext(L10n::text("Search windows")));
    setClearButtonEnabled(false);
}

void WindowPreviewSearchField::type(const KeyPress& key) {
    const Qt::Key editing = qtKey(key.keyCode);
    const QString text = QString::fromStdString(key.text);
    // A key that is neither an editing key nor carries text has nothing to replay and is dropped.
    if (editing == Qt::Key_unknown && text.isEmpty()) return;
    // Alt is still held from Alt+S now and then; it must not turn typing into shortcuts.
    const Qt::KeyboardModifiers modifiers = (key.modifierFlags & ModifierFlag::shift) ? Qt::ShiftModifier : Qt::NoModifier;
    // Editing keys carry no text, so `QLineEdit` never inserts characters for them. Shift passes
    // through, so Shift with an arrow extends the selection.
    QKeyEvent press(QEvent::KeyPress, editing == Qt::Key_unknown ? Qt::Key_unknown : editing, modifiers,
                    editing == Qt::Key_unknown ? text : QString());
    QCoreApplication::sendEvent(this, &press);
}

}  // namespace corvane
