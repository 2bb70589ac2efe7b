/*
 * Edits the automatic grouping rule of one tab group: an enable checkbox, a scope chooser, a
 * checkable list of applications and title keywords. The starting rule comes from startingRule,
 * and the list comes from the open windows plus the rule's own ids. renderScope shows or hides the
 * list and the warning and refits the height. renderSave keeps Save enabled only while the group
 * still exists among the manager's groups and is re-checked on every groupsChanged. Save builds a
 * rule from the widgets with rule() and hands it with the checkbox state and group id to the
 * manager.
 */
#include "AutomaticGroupRuleDialog.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "SectionHeader.h"
#include "UiText.h"
#include "app/WindowManager.h"

namespace corvane {

namespace {

using Scope = AutomaticGroupRule::ApplicationScope;
constexpr int applicationIDRole = Qt::UserRole + 1;

// Application ids and display names kept together while listing and sorting.
struct Application {
    QString id, name;
};

// The listed windows' applications and those the rule names, by name as a file manager sorts.
std::vector<Application> applications(const WindowManager& manager, const AutomaticGroupRule& rule) {
    // Keyed by id, so each application is listed once. For ids shared by several windows, the last
    // window's name wins. try_emplace leaves those names alone and shows a rule id that has no
    // open window under the id itself.
    std::map<std::string, std::string> names;
    for (const auto& w : manager.windows()) names[w->bundleIdentifier] = w->appName;
    for (const auto& id : rule.applicationIDs) names.try_emplace(id, id);
    std::vector<Application> out;
    for (const auto& [id, name] : names) out.push_back({qtext(id), qtext(name)});
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numeric, case-insensitive collation puts "App 2" before "app 10". Names that compare equal
    // are ordered by id, so their order does not change between openings.
    std::stable_sort(out.begin(), out.end(), [&](const Application& a, const Application& b) {
        const int order = collator.compare(a.name, b.name);
        return order != 0 ? order < 0 : a.id < b.id;
    });
    return out;
}

// Collecting starts from what the person sees: a group that never had a rule offers its own
// applications, not every window on the desktop.
AutomaticGroupRule startingRule(const TabGroup& group) {
    // The group's own rule is kept when grouping is on, when the rule differs from the default, or
    // when the group has no windows. Only a default, disabled rule on a non-empty group is
    // replaced.
    if (group.automaticMembership.isEnabled || group.automaticRule != AutomaticGroupRule{} || group.windows.empty())
        return group.automaticRule;
    AutomaticGroupRule rule{Scope::onlySelected, {}, ""};
    for (const auto& w : group.windows) rule.applicationIDs.insert(w->bundleIdentifier);
    return rule;
}

QLabel* caption(const std::string& text) {
    auto* label = new QLabel(qtext(text));
    label->setWordWrap(true);
    makeCaption(label);
    return label;
}

}  // namespace

AutomaticGroupRuleDialog::AutomaticGroupRuleDialog(WindowManager& manager, const GroupRef& group, bool enabling, QWidget* parent)
    : QDialog(parent), manager_(manager), groupID_(group->id) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(qtext(L10n::text("Automatic grouping rules")));
    setAccessibleName(windowTitle());
    const AutomaticGroupRule initial = startingRule(*group);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    auto* title = new QLabel(windowTitle());
    makeBold(title, 1.3);
    auto* name = caption(WindowManager::groupName(*group));
    layout->addWidget(title);
    layout->addWidget(name);

    enabled_ = new QCheckBox(qtext(L10n::text("Enable automatic grouping")));
    // The box starts checked when the caller asks to enable grouping or grouping is already on.
    enabled_->setChecked(enabling || group->automaticMembership.isEnabled);
    enabled_->setAccessibleName(enabled_->text());
    layout->addWidget(enabled_);

    auto* scopeLabel = new QLabel(qtext(L10n::text("Applications")));
    scope_ = new QComboBox;
    scope_->addItem(qtext(L10n::text("All applications")), int(Scope::all));
    scope_->addItem(qtext(L10n::text("Only selected applications")), int(Scope::onlySelected));
    scope_->addItem(qtext(L10n::text("Exclude selected applications")), int(Scope::excludingSelected));
    scope_->setCurrentIndex(scope_->findData(int(initial.applicationScope)));
    scope_->setAccessibleName(scopeLabel->text());
    scopeLabel->setBuddy(scope_);
    layout->addWidget(scopeLabel);
    layout->addWidget(scope_);

    applications_ = new QListWidget;
    applications_->setAccessibleName(scopeLabel->text());
    applications_->setFixedHeight(190);
    for (const auto& app : applications(manager, initial)) {
        // Shown as the name over the id, while screen readers get the name and id as separate text
        // and description.
        auto* item = new QListWidgetItem(app.name + QLatin1Char('\n') + app.id, applications_);
        item->setData(applicationIDRole, app.id);
        item->setData(Qt::AccessibleTextRole, app.name);
        item->setData(Qt::AccessibleDescriptionRole, app.id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // Items start checked only for ids the starting rule lists. With a newly derived rule,
        // that is all of the group's applications.
        item->setCheckState(initial.applicationIDs.contains(app.id.toStdString()) ? Qt::Checked : Qt::Unchecked);
    }
    noApplication_ = caption(L10n::text("Select at least one application; otherwise no windows will match."));
    applicationsHint_ = caption(L10n::text("Open an application window to add it to this list."));
    layout->addWidget(applications_);
    layout->addWidget(noApplication_);
    layout->addWidget(applicationsHint_);

    auto* keywordsLabel = new QLabel(qtext(L10n::text("Title keywords (optional)")));
    keywords_ = new QLineEdit(qtext(initial.titleKeywords));
    keywords_->setAccessibleName(keywordsLabel->text());
    keywordsLabel->setBuddy(keywords_);
    layout->addWidget(keywordsLabel);
    layout->addWidget(keywords_);
    layout->addWidget(caption(L10n::text("Separate keywords with spaces. All must appear in the title; case is ignored.")));
    layout->addWidget(caption(L10n::text(
        "Rules collect matching ungrouped windows. Existing members stay until removed. If multiple groups match, the "
        "first eligible group in the list wins. Windows manually removed stay excluded from that group until automatic "
        "grouping is disabled.")));

    auto* buttons = new QDialogButtonBox;
    save_ = buttons->addButton(qtext(L10n::text("Save")), QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(qtext(L10n::text("Cancel")), QDialogButtonBox::RejectRole);
    save_->setAccessibleName(save_->text());
    cancel->setAccessibleName(cancel->text());
    save_->setDefault(true);
    layout->addWidget(buttons);
    // Set on the content, not the dialog: a dialog with a minimum of its own is not kept as tall
    // as its layout, and the application list, which comes and goes with the scope, would overlap.
    keywords_->setMinimumWidth(480);

    connect(scope_, &QComboBox::currentIndexChanged, this, &AutomaticGroupRuleDialog::renderScope);
    // itemChanged also fires when an item is checked or unchecked, so the warning follows the
    // check marks.
    connect(applications_, &QListWidget::itemChanged, this, &AutomaticGroupRuleDialog::renderScope);
    connect(&manager, &WindowManager::groupsChanged, this, &AutomaticGroupRuleDialog::renderSave);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The rule is read from the widgets at the moment Save is pressed.
        manager_.updateAutomaticRule(rule(), enabled_->isChecked(), groupID_);
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Both render calls set the starting visibility and Save state before the dialog is first
    // shown.
    renderScope();
    renderSave();
}

void AutomaticGroupRuleDialog::showEvent(QShowEvent* event) {
    // Wrapped captions give the layout a height for each width, which a dialog does not take by
    // itself: shown at its first size, its captions overlapped the application list.
    fitHeight();
    QDialog::showEvent(event);
}

void AutomaticGroupRuleDialog::fitHeight() {
    // Takes the height the wrapped layout needs at the current width as the minimum and shrinks or
    // grows the dialog to exactly that height.
    setMinimumHeight(heightForWidth(width()));
    resize(width(), minimumHeight());
}

AutomaticGroupRule AutomaticGroupRuleDialog::rule() const {
    AutomaticGroupRule rule;
    rule.applicationScope = Scope(scope_->currentData().toInt());
    // Checked ids are kept even with the scope set to all, when the list is hidden, so switching
    // the scope back restores them.
    for (int row = 0; row < applications_->count(); ++row)
        if (applications_->item(row)->checkState() == Qt::Checked)
            rule.applicationIDs.insert(applications_->item(row)->data(applicationIDRole).toString().toStdString());
    rule.titleKeywords = keywords_->text().toStdString();
    return rule;
}

void AutomaticGroupRuleDialog::renderScope() {
    const auto current = rule();
    const bool listed = current.applicationScope != Scope::all;
    applications_->setVisible(listed);
    applicationsHint_->setVisible(listed);
    // Only the only-selected scope needs an application: exclusion with nothing checked excludes
    // nothing.
    noApplication_->setVisible(current.applicationScope == Scope::onlySelected && current.applicationIDs.empty());
    // Before the first show, showEvent does the fitting, so it is done here only once the dialog
    // is visible.
    if (isVisible()) fitHeight();
}

void AutomaticGroupRuleDialog::renderSave() {
    const auto& live = manager_.groups();
    // Disabled once the manager no longer lists a group with this id.
    save_->setEnabled(std::any_of(live.begin(), live.end(), [&](const GroupRef& g) { return g->id == groupID_; }));
}

}  // namespace corvane
