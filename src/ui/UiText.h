#pragma once
// Texts for the widgets: every visible text is looked up with L10n::text at the call site (so
// the table checks see the key) and handed to Qt through qtext.
#include <QString>
#include <string>

#include "core/L10n.h"

namespace corvane {

inline QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace corvane
