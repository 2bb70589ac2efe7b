#pragma once
// Small building blocks shared by the settings window's pages: every control carries its
// visible text as its accessible name, so assistive technology reads what the eye reads.
#include <QAbstractButton>
#include <QWheelEvent>
#include <QString>
#include <QWidget>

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

// A slider or a choice that scrolling the page over it leaves alone: the wheel moves only a
// control that has the keyboard focus; otherwise it scrolls the page.
template <class Control>
class WheelWhenFocused : public Control {
public:
    template <class... Arguments>
    explicit WheelWhenFocused(Arguments&&... arguments) : Control(std::forward<Arguments>(arguments)...) {
        this->setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void wheelEvent(QWheelEvent* event) override {
        if (!this->hasFocus()) return event->ignore();
        Control::wheelEvent(event);
    }
};

// Pages of which one is shown, the area as tall as that page. (A stacked layout asks every
// page for its height at a given width, so it would be as tall as the tallest.)
class PageStack : public QWidget {
public:
    explicit PageStack(QWidget* parent = nullptr);
    void addPage(QWidget* page);
    void show(QWidget* page);
    QWidget* page(int index) const;

private:
    QList<QWidget*> pages_;
};

// A sidebar entry: a symbol, a title and a subtitle that wraps, on a rounded card that is
// tinted and outlined while its feature is shown.
class FeatureButton : public QAbstractButton {
public:
    FeatureButton(const QIcon& icon, const QString& title, const QString& subtitle, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect subtitleRect(int width) const;
    QFont titleFont() const;
    QFont subtitleFont() const;
    QString subtitle_;
};

}  // namespace corvane
