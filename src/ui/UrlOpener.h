#pragma once
// Hands a link to the user's application for it (the mail app, the browser). Widgets that open
// links take one, so tests can stand in for the desktop.
#include <QDesktopServices>
#include <QUrl>
#include <functional>

namespace corvane {

using UrlOpener = std::function<bool(const QUrl&)>;

inline bool openWithDesktop(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

}  // namespace corvane
