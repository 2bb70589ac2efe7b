#pragma once
// Finding widgets the way assistive technology does: by accessible name.
#include <QWidget>

namespace corvane::testing {

// The widgets of type T under `root` with this accessible name.
template <class T>
QList<T*> allNamed(const QWidget& root, const QString& name) {
    QList<T*> found;
    for (T* w : root.findChildren<T*>())
        if (w->accessibleName() == name) found.append(w);
    return found;
}

// The one widget of type T under `root` with this accessible name; nullptr when none or several.
template <class T = QWidget>
T* named(const QWidget& root, const QString& name) {
    auto found = allNamed<T>(root, name);
    return found.size() == 1 ? found.front() : nullptr;
}

}  // namespace corvane::testing
