#pragma once
// The few pictures the widgets show: the application's own icon, desktop theme icons with a
// built-in fallback, the tick marks of the window list, and application icons from the desktop.
#include <QIcon>
#include <QPixmap>
#include <memory>

#include "core/Image.h"

namespace corvane::Symbols {

QIcon applicationIcon();
QIcon refresh();
QIcon trash();
QIcon warning();

enum class Mark { unticked, ticked, locked };
QPixmap mark(Mark mark, int size, const QPalette& palette);

// An application icon scaled to `size` points; null when there is none.
QPixmap fromImage(const std::shared_ptr<const Image>& image, int size);

}  // namespace corvane::Symbols
