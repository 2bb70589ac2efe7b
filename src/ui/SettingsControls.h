#pragma once
// Small building blocks shared by the settings window's pages: every control carries its
// visible text as its accessible name, so assistive technology reads what the eye reads.
#include <QString>

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QGroupBox;
class QIcon;
class QLabel;
class QPushButton;
class QWidget;

namespace corvane {

QPushButton* labelledButton(const QString& label = {});
void setLabel(QAbstractButton* button, const QString& label);
QLabel* captionLabel(const QString& text);
// A symbol before a caption, on one line.
QWidget* symbolCaption(const QIcon& icon, const QString& text);
// A titled box whose content is laid out top to bottom, `spacing` apart.
QGroupBox* settingsBox(const QString& title, int spacing);
QBoxLayout* boxLayout(QGroupBox* box);
// Checkable buttons side by side, one of which is always checked; ids are the buttons' order.
QButtonGroup* segmentedControl(QWidget* parent, const QStringList& labels, QBoxLayout* into);

}  // namespace corvane
