#pragma once
// The few pictures the widgets show: the application's own icon, desktop theme icons with a
// built-in fallback, the tick marks of the window list, and application icons from the desktop.
#include <QIcon>
#include <QPixmap>
#include <memory>
#include <optional>
#include <string>

#include "core/Image.h"

namespace corvane::Symbols {

QIcon applicationIcon();
QIcon refresh();
QIcon trash();
QIcon warning();
QIcon preferences();
QIcon windowSwitcher();

enum class Mark { unticked, ticked, locked };
QPixmap mark(Mark mark, int size, const QPalette& palette);

// Another application's icon: `iconName` through the icon theme (or the file, for an absolute
// path), else its own pixels, else a generic application icon. Never null.
QIcon appIcon(const std::optional<std::string>& iconName, const std::shared_ptr<const Image>& pixels);

}  // namespace corvane::Symbols
