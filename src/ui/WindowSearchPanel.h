#pragma once
// The quick window search on the desktop: a frameless panel above every window, placed by Velmora
// itself, whose field holds the keyboard while it is shown. Typed text goes through Qt's own key
// handling, input methods included; Up, Down, Return and Escape steer the list, Alt and a control's
// underlined letter press that control, and a key held with Ctrl, Alt or Super is offered to the
// shortcuts first.
#include <QLineEdit>
#include <functional>
#include <memory>

#include "app/WindowSearchDisplay.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;

namespace corvane {

class WindowSearchField final : public QLineEdit {
    Q_OBJECT

public:
    WindowSearchField(const WindowSearchDisplayActions& actions, QWidget* parent);

    // Every key, offered first to a menu the panel has open; true when it took it.
    std::function<bool(QKeyEvent*)> onMenuKey;
    // Alt and a letter, offered to the panel's controls; true when one took it.
    std::function<bool(const QKeySequence&)> onMnemonic;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    const WindowSearchDisplayActions& actions_;
};

class WindowSearchPanel final : public WindowSearchDisplay {
public:
    WindowSearchPanel();
    ~WindowSearchPanel() override;

    void setActions(WindowSearchDisplayActions actions) override;
    double rootPixelsPerPoint(Point rootPoint) const override;
    void show(const WindowSearchView& view, const Rect& frame) override;
    void update(const WindowSearchView& view) override;
    bool hasMenuAt(Point rootPoint) const override;
    void hide() override;

    QWidget* window() const { return window_.get(); }
    WindowSearchField* field() const { return field_; }
    QListWidget* list() const { return list_; }
    QLabel* count() const { return count_; }
    QCheckBox* includeGroupNames() const { return includeGroupNames_; }
    QToolButton* joinButton() const { return join_; }
    QPushButton* detachButton() const { return detach_; }
    QPushButton* showButton() const { return show_; }

private:
    bool pressMnemonic(const QKeySequence& keys);
    std::vector<QAbstractButton*> controls() const;

    WindowSearchDisplayActions actions_;
    std::unique_ptr<QWidget> window_;
    WindowSearchField* field_;
    QCheckBox* includeGroupNames_;
    QLabel* count_;
    QListWidget* list_;
    QToolButton* join_;
    QMenu* joinMenu_;
    QPushButton* detach_;
    QPushButton* show_;
    std::vector<std::string> shownIDs_;  // the rows as built, to rebuild them only when they change
};

}  // namespace corvane
