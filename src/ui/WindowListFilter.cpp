/*
 * Each window's searchable text is its application name, a space and its title. A window is kept
 * when that text contains the search, ignoring case, so a search can span both names; an empty
 * search returns all windows.
 */
#include "WindowListFilter.h"

namespace corvane {

std::vector<WindowRef> filteredWindows(const std::vector<WindowRef>& windows, const QString& search) {
    if (search.isEmpty()) return windows;
    std::vector<WindowRef> out;
    for (const auto& w : windows) {
        QString searchable = QString::fromStdString(w->appName) + QLatin1Char(' ') + QString::fromStdString(w->title);
        if (searchable.contains(search, Qt::CaseInsensitive)) out.push_back(w);
    }
    return out;
}

}  // namespace corvane
