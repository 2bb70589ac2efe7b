#pragma once
// A bold title above a subtitle in the secondary colour.
#include <QWidget>

class QLabel;

namespace corvane {

class SectionHeader : public QWidget {
public:
    SectionHeader(const QString& title, const QString& subtitle, QWidget* parent = nullptr);
};

// A centred placeholder for an empty list: a picture, a title and a description.
class EmptyStateView : public QWidget {
public:
    EmptyStateView(const QIcon& icon, const QString& title, const QString& description, QWidget* parent = nullptr);
};

// Text in the secondary colour, caption size.
void makeCaption(QLabel* label);
void makeBold(QWidget* widget, double scale = 1.0);

}  // namespace corvane
