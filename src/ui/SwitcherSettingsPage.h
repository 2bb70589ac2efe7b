#pragma once
// The Alt+Tab feature: the switcher's style and sizes, and its applications row (frequent or
// hand-picked applications, favourite windows). Every control reads the manager and calls it.
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QSlider;
class QVBoxLayout;

namespace corvane {

class WindowManager;

class SwitcherSettingsPage : public QWidget {
    Q_OBJECT

public:
    explicit SwitcherSettingsPage(WindowManager& manager, QWidget* parent = nullptr);

private:
    QWidget* makeAppearance();
    QWidget* makeApplicationsRow();
    QSlider* addSizeSlider(QVBoxLayout* layout, const QString& title, QLabel*& value, bool thumbnail);
    void renderAppearance();
    void renderApplicationsRow();
    void chooseApplications();
    void chooseFavoriteWindow(bool inFileManager);

    WindowManager& manager_;
    QButtonGroup* styles_ = nullptr;
    QLabel* styleDescription_ = nullptr;
    QSlider* thumbnailSlider_ = nullptr;
    QSlider* iconSlider_ = nullptr;
    QLabel* thumbnailValue_ = nullptr;
    QLabel* iconValue_ = nullptr;
    QWidget* thumbnailNote_ = nullptr;

    QCheckBox* rowEnabled_ = nullptr;
    QWidget* rowDetails_ = nullptr;
    QButtonGroup* source_ = nullptr;
    QWidget* manualSource_ = nullptr;
    QVBoxLayout* pinned_ = nullptr;
    QLabel* automaticCaption_ = nullptr;
    QVBoxLayout* favorites_ = nullptr;
};

}  // namespace corvane
