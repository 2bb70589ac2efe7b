#pragma once
// The settings window: pick windows and make tab groups from them; show, edit, rename and remove
// groups; record shortcuts; set up the switcher and the shared preferences. Everything it shows is read from the manager and re-rendered when the manager says its
// state changed; every action is one manager operation. Its own state is only the search text,
// the group being edited with the ticks from before, and the open rename or rule dialog.
#include <QWidget>
#include <set>
#include <string>

#include "GeneralSettingsPage.h"
#include "GroupList.h"
#include "app/TabGroup.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace corvane {

class PageStack;
class WindowListModel;
class WindowManager;

class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    // In the sidebar's order.
    enum class Feature { general, group, altTab };

    explicit SettingsWindow(WindowManager& manager, ShellServices services = {}, QWidget* parent = nullptr);

    // Shows the window in front, on the desktop the person is on, with the focus; used at start
    // without a tray and when another start hands over.
    void present();

private:
    QWidget* makeSidebar();
    QWidget* makeGroupFeature();
    void selectFeature(Feature feature);
    QWidget* makeSelectionCard();
    QWidget* makeGroupManagement();

    void render();
    void renderWindows();
    void renderActions();
    void renderGroups();

    void windowRowClicked(const WindowRef& window);
    void groupAction(GroupRowDelegate::Action action, const GroupRef& group);
    void showGroupMenu(const QPoint& position);
    void beginEditing(const GroupRef& group);
    void finishEditing();
    void endEditingIfGroupLeft();
    void rename(const GroupRef& group);
    // `enabling`: the editor opens with collecting switched on, for Save to confirm.
    void editRules(const GroupRef& group, bool enabling);
    void switchAutomatic(const GroupRef& group);
    void remove(const GroupRef& group);

    WindowManager& manager_;
    GroupRef editingGroup_;

    QButtonGroup* featureButtons_ = nullptr;
    QLabel* featureTitle_ = nullptr;
    QLabel* featureSubtitle_ = nullptr;
    PageStack* features_ = nullptr;
    QButtonGroup* groupSections_ = nullptr;
    PageStack* groupSectionPages_ = nullptr;
    std::set<std::string> selectionBeforeEditing_;

    QLineEdit* search_ = nullptr;
    PageStack* windowArea_ = nullptr;
    QWidget* permission_ = nullptr;
    QWidget* noWindows_ = nullptr;
    QListView* windowList_ = nullptr;
    WindowListModel* windowRows_ = nullptr;

    QLabel* editingTitle_ = nullptr;
    QPushButton* create_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* actionsCaption_ = nullptr;

    QPushButton* undo_ = nullptr;
    PageStack* groupArea_ = nullptr;
    QWidget* noGroups_ = nullptr;
    QListView* groupList_ = nullptr;
    GroupListModel* groupRows_ = nullptr;
    GroupRowDelegate* groupRowDelegate_ = nullptr;

    QLabel* shortcutWarning_;  // while a shortcut cannot be had
    QLabel* status_ = nullptr;
};

}  // namespace corvane
