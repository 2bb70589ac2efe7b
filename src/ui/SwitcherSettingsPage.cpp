/*
 * Builds the switcher page: a preview style choice with its description, two size sliders with a
 * reset button, then a frequent-applications box with a source choice, pinned applications and
 * favourite windows. Every control writes straight to the manager and keeps no copy of its own.
 * renderAppearance and renderApplicationsRow read the manager back into the controls, once at
 * construction and again on windowPreviewStyleChanged and previewApplicationsChanged. Signal
 * blockers keep those renders from echoing values back to the manager as new choices, and the two
 * lists are rebuilt from scratch on each render.
 */
#include "SwitcherSettingsPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "ApplicationChooserDialog.h"
#include "SectionHeader.h"
#include "SettingsControls.h"
#include "UiText.h"
#include "app/WindowManager.h"

namespace corvane {

namespace {

// Slider positions are whole numbers, each worth 0.05 of scale: position 20 is a scale of 1.0,
// position 17 is 0.85.
constexpr double sliderStep = 0.05;

QString percentage(double scale) {
    // Rounded rather than truncated, so 0.85 shows as 85% even when the product falls just below
    // 85.
    return QString::number(std::lround(scale * 100)) + QLatin1Char('%');
}

std::string description(WindowPreviewStyle style) {
    switch (style) {
    case WindowPreviewStyle::thumbnails:
        return L10n::text("Identify windows by their contents, especially when several belong to the same app.");
    case WindowPreviewStyle::icons: return L10n::text("Find apps quickly using large icons in a compact layout.");
    case WindowPreviewStyle::titles:
        return L10n::text("Display window titles in a vertical list, ideal for many windows or descriptive titles.");
    }
    // Reached only for a style value outside the cases above; the description is then empty.
    return {};
}

QIcon removeIcon() {
    return QIcon::fromTheme(QStringLiteral("list-remove"));
}

// Rows of a list made anew on each change; the old rows go once the event that changed them is over.
void clear(QVBoxLayout* layout) {
    // takeAt(0) is repeated until the layout is empty. hide takes each row out of view at once,
    // since deleteLater only destroys it later. delete frees the layout item, not its widget.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// context owns the connection, so the remove callback is dropped when the page goes away.
QWidget* removableLine(QWidget* content, const QString& tip, std::function<void()> remove, QObject* context) {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content, 1);
    auto* button = new QToolButton;
    button->setIcon(removeIcon());
    button->setText(QStringLiteral("−"));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    // Queued, so the manager's change and the re-render that destroys this very button run after
    // the button has finished handling its own click.
    QObject::connect(button, &QToolButton::clicked, context, std::move(remove), Qt::QueuedConnection);
    layout->addWidget(button);
    return line;
}

}  // namespace

SwitcherSettingsPage::SwitcherSettingsPage(WindowManager& manager, QWidget* parent) : QWidget(parent), manager_(manager) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(new SectionHeader(
        qtext(L10n::text("Appearance")),
        qtext(L10n::text("Switch windows by thumbnail, by app icon, or by title. App icons and title lists work without "
                         "the Composite extension."))));
    layout->addWidget(captionLabel(qtext(L10n::text("⌥⇥ Preview windows · Press ⇥ again to cycle · Release ⌥ to switch"))));
    layout->addWidget(makeAppearance());
    layout->addWidget(makeApplicationsRow());
    connect(&manager_, &WindowManager::windowPreviewStyleChanged, this, &SwitcherSettingsPage::renderAppearance);
    connect(&manager_, &WindowManager::previewApplicationsChanged, this, &SwitcherSettingsPage::renderApplicationsRow);
    // Until these first renders run, the sliders, value labels and lists are empty.
    renderAppearance();
    renderApplicationsRow();
}

QWidget* SwitcherSettingsPage::makeAppearance() {
    auto* box = settingsBox(qtext(L10n::text("Appearance")), 14);
    // The cast relies on a settingsBox's layout being a QVBoxLayout, which segmentedControl and
    // addSizeSlider need.
    auto* layout = static_cast<QVBoxLayout*>(boxLayout(box));
    QStringList names;
    for (const auto style : allWindowPreviewStyles) names << qtext(WindowPreviewStyleInfo::displayName(style));
    // The code treats each button id as the position of its style in allWindowPreviewStyles, both
    // in the lambda below and in renderAppearance.
    styles_ = segmentedControl(this, names, layout);
    connect(styles_, &QButtonGroup::idClicked, this,
            [this](int id) { manager_.setWindowPreviewStyle(allWindowPreviewStyles[std::size_t(id)]); });
    styleDescription_ = captionLabel({});
    layout->addWidget(styleDescription_);
    // The value label pointer is passed by reference, so addSizeSlider fills thumbnailValue_ or
    // iconValue_.
    thumbnailSlider_ = addSizeSlider(layout, qtext(L10n::text("Thumbnail size")), thumbnailValue_, true);
    iconSlider_ = addSizeSlider(layout, qtext(L10n::text("App icon size")), iconValue_, false);
    auto* reset = labelledButton(qtext(L10n::text("Reset preview sizes")));
    // Both scales go back to 1, shown as 100%, in a single manager call.
    connect(reset, &QPushButton::clicked, this, [this] { manager_.setWindowPreviewSizing(WindowPreviewSizing(1, 1)); });
    layout->addWidget(reset, 0, Qt::AlignLeft);
    thumbnailNote_ = captionLabel(qtext(L10n::text(
        "Thumbnails require Screen & System Audio Recording access. App icons appear when access is unavailable.")));
    layout->addWidget(thumbnailNote_);
    return box;
}

QSlider* SwitcherSettingsPage::addSizeSlider(QVBoxLayout* layout, const QString& title, QLabel*& value, bool thumbnail) {
    auto* line = new QHBoxLayout;
    auto* label = new QLabel(title);
    label->setFixedWidth(100);
    auto* slider = new WheelWhenFocused<QSlider>(Qt::Horizontal);
    // Both bounds are divided by the step and rounded, e.g. a scale of 1.5 maps to position 30.
    slider->setRange(int(std::lround(WindowPreviewSizing::minimumScale / sliderStep)),
                     int(std::lround(WindowPreviewSizing::maximumScale / sliderStep)));
    // Page step 1 as well, so every key press or page move changes the scale by exactly 0.05.
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setAccessibleName(title);
    label->setBuddy(slider);
    value = new QLabel;
    value->setFixedWidth(48);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The other scale is taken from the manager's current sizing, so moving one slider keeps the
    // other. The value label is set only in renderAppearance.
    connect(slider, &QSlider::valueChanged, this, [this, thumbnail](int position) {
        const double scale = position * sliderStep;
        const auto& now = manager_.windowPreviewSizing();
        manager_.setWindowPreviewSizing(thumbnail ? WindowPreviewSizing(scale, now.iconScale())
                                                  : WindowPreviewSizing(now.thumbnailScale(), scale));
    });
    line->addWidget(label);
    line->addWidget(slider, 1);
    line->addWidget(value);
    layout->addLayout(line);
    return slider;
}

QWidget* SwitcherSettingsPage::makeApplicationsRow() {
    auto* box = settingsBox(qtext(L10n::text("Frequent applications")), 10);
    auto* layout = boxLayout(box);
    rowEnabled_ = new QCheckBox(qtext(L10n::text("Show frequent applications below previews")));
    rowEnabled_->setAccessibleName(rowEnabled_->text());
    // toggled also fires on programmatic changes, which is why renderApplicationsRow blocks this
    // box's signals.
    connect(rowEnabled_, &QCheckBox::toggled, this, [this](bool on) { manager_.setPreviewApplicationsEnabled(on); });
    layout->addWidget(rowEnabled_);

    rowDetails_ = new QWidget;
    auto* details = new QVBoxLayout(rowDetails_);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(10);
    auto* sourceTitle = new QLabel(qtext(L10n::text("Application source")));
    details->addWidget(sourceTitle);
    // Id 0 means automatic and id 1 manual; renderApplicationsRow uses the same mapping to check a
    // button.
    source_ = segmentedControl(this, {qtext(L10n::text("Automatic by usage")), qtext(L10n::text("Manually selected"))}, details);
    connect(source_, &QButtonGroup::idClicked, this, [this](int id) {
        manager_.setPreviewApplicationsSource(id == 0 ? PreviewApplicationSettings::Source::automatic
                                                      : PreviewApplicationSettings::Source::manual);
    });

    // manualSource_ and automaticCaption_ take turns: render shows exactly one of them, depending
    // on the source.
    manualSource_ = new QWidget;
    auto* manual = new QVBoxLayout(manualSource_);
    manual->setContentsMargins(0, 0, 0, 0);
    // pinned_ and favorites_ start empty and are filled by renderApplicationsRow.
    pinned_ = new QVBoxLayout;
    manual->addLayout(pinned_);
    auto* add = labelledButton(qtext(L10n::text("Add applications…")));
    connect(add, &QPushButton::clicked, this, &SwitcherSettingsPage::chooseApplications);
    manual->addWidget(add, 0, Qt::AlignLeft);
    manual->addWidget(captionLabel(
        qtext(L10n::text("Manually selected apps always appear, even with open windows. Click an icon to open the app."))));
    details->addWidget(manualSource_);
    automaticCaption_ =
        captionLabel(qtext(L10n::text("Learns app usage on this Mac from now on. Shows up to 8 apps without open windows.")));
    details->addWidget(automaticCaption_);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    details->addWidget(divider);
    auto* heading = new QLabel(qtext(L10n::text("Favorite windows")));
    makeBold(heading);
    details->addWidget(heading);
    favorites_ = new QVBoxLayout;
    details->addLayout(favorites_);
    auto* addLine = new QHBoxLayout;
    auto* addFavorite = labelledButton(qtext(L10n::text("Add app + directory…")));
    // The flag says whether the chooser starts from the manager's folder application; see
    // chooseFavoriteWindow.
    connect(addFavorite, &QPushButton::clicked, this, [this] { chooseFavoriteWindow(false); });
    auto* addFolder = labelledButton(qtext(L10n::text("Add Finder directory…")));
    connect(addFolder, &QPushButton::clicked, this, [this] { chooseFavoriteWindow(true); });
    addLine->addWidget(addFavorite);
    addLine->addWidget(addFolder);
    addLine->addStretch();
    details->addLayout(addLine);
    details->addWidget(
        captionLabel(qtext(L10n::text("Favorite windows always appear. Click to open the directory with its saved app."))));
    layout->addWidget(rowDetails_);
    return box;
}

void SwitcherSettingsPage::renderAppearance() {
    const auto style = manager_.windowPreviewStyle();
    // The style's position in allWindowPreviewStyles doubles as its button id.
    const auto index = std::find(allWindowPreviewStyles.begin(), allWindowPreviewStyles.end(), style) - allWindowPreviewStyles.begin();
    styles_->button(int(index))->setChecked(true);
    styleDescription_->setText(qtext(description(style)));
    // The note only concerns thumbnails, so it is hidden for the other two styles.
    thumbnailNote_->setVisible(style == WindowPreviewStyle::thumbnails);
    const auto& sizing = manager_.windowPreviewSizing();
    // Each tuple pairs a slider with its value label and the matching scale from the sizing.
    for (auto [slider, label, scale] : {std::tuple{thumbnailSlider_, thumbnailValue_, sizing.thumbnailScale()},
                                        std::tuple{iconSlider_, iconValue_, sizing.iconScale()}}) {
        // Placing the handle is no choice of the person's.
        const QSignalBlocker quiet(slider);
        // The scale is rounded to the nearest position, e.g. 0.85 / 0.05 gives 17.
        slider->setValue(int(std::lround(scale / sliderStep)));
        label->setText(percentage(scale));
        slider->setAccessibleDescription(label->text());
    }
}

void SwitcherSettingsPage::renderApplicationsRow() {
    const auto& settings = manager_.previewApplicationSettings();
    {
        // The blocker is scoped, so only this setChecked is silenced.
        const QSignalBlocker quiet(rowEnabled_);
        rowEnabled_->setChecked(settings.isEnabled);
    }
    // Turning the row off hides every detail below, favourite windows included.
    rowDetails_->setVisible(settings.isEnabled);
    const bool manual = settings.source == PreviewApplicationSettings::Source::manual;
    // No blocker is needed: setChecked does not emit idClicked, which fires only on clicks.
    source_->button(manual ? 1 : 0)->setChecked(true);
    manualSource_->setVisible(manual);
    automaticCaption_->setVisible(!manual);

    // Both lists are rebuilt from the settings on every render, so a removal or addition simply
    // shows up on the next one.
    clear(pinned_);
    for (const auto& id : settings.pinnedIDs) {
        auto* name = new QLabel(qtext(manager_.previewApplicationName(id)));
        // Plain text, so an application name with markup characters is shown as written.
        name->setTextFormat(Qt::PlainText);
        pinned_->addWidget(removableLine(name, qtext(L10n::text("Remove application")),
                                         [this, id] { manager_.removePreviewApplication(id); }, this));
    }
    clear(favorites_);
    for (const auto& favorite : manager_.favoriteWindows().items) {
        auto* text = new QWidget;
        auto* lines = new QVBoxLayout(text);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        // Shown as the application's name, a dash, then the favourite's own name.
        auto* name = new QLabel(qtext(manager_.previewApplicationName(favorite.applicationID) + " — " + favorite.name()));
        name->setTextFormat(Qt::PlainText);
        auto* path = captionLabel(qtext(favorite.directoryPath));
        // The path can be selected with the mouse or keyboard, so it can be copied.
        path->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        lines->addWidget(name);
        lines->addWidget(path);
        favorites_->addWidget(removableLine(text, qtext(L10n::text("Remove favorite window")),
                                            [this, id = favorite.id()] { manager_.removeFavoriteWindow(id); }, this));
    }
}

void SwitcherSettingsPage::chooseApplications() {
    // open() returns at once; the choice reaches the manager only through the applicationsChosen
    // signal.
    auto* dialog = new ApplicationChooserDialog(manager_.installedApplications(), ApplicationChooserDialog::Choice::applications,
                                                std::nullopt, this);
    connect(dialog, &ApplicationChooserDialog::applicationsChosen, this,
            [this](const std::vector<std::string>& ids) { manager_.addPreviewApplications(ids); });
    dialog->open();
}

void SwitcherSettingsPage::chooseFavoriteWindow(bool inFileManager) {
    auto* dialog = new ApplicationChooserDialog(manager_.installedApplications(), ApplicationChooserDialog::Choice::favoriteWindow,
                                                inFileManager ? manager_.folderApplication() : std::nullopt, this);
    connect(dialog, &ApplicationChooserDialog::favoriteWindowChosen, this,
            [this](const std::string& id, const std::string& folder) { manager_.addFavoriteWindow(id, folder); });
    dialog->open();
}

}  // namespace corvane
