#pragma once
// The switcher's search field. It never has the X focus (Velmora holds the keyboard while the
// switcher is open), so the keys come from the manager and are played into it here.
#include <QLineEdit>

#include "platform/Input.h"

namespace corvane {

class WindowPreviewSearchField final : public QLineEdit {
    Q_OBJECT

public:
    explicit WindowPreviewSearchField(QWidget* parent = nullptr);
    // Edits as the key would: text is typed, arrows, Home, End, Backspace and Delete edit.
    void type(const KeyPress& key);
};

}  // namespace corvane
