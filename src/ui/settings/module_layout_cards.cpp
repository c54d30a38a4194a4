/*
 * Lets the user switch between shared and per-project module layouts, and add, remove, reorder or
 * reset the modules of the current one. The cards do not talk to each other: each writes to the
 * SidebarStore and redraws when the store reports a change to a field the module lists depend on.
 * A click therefore does not edit the rows itself; the store changes first, and a coalesced
 * refresh() then rebuilds them. Editing buttons share one rule, isBlocked(), while the mode switch
 * stays usable.
 */
#include "ui/settings/module_layout_cards.h"

#include "store/module_layout_files.h"
#include "store/module_layout_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/sidebar_symbol_button.h"
#include "ui/kit/coalesced_refresh.h"
#include "ui/settings/modules_presentation.h"
#include "ui/settings/settings_action_button.h"
#include "ui/settings/settings_symbol_view.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/settings_toggle_row.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

namespace P = ModulesPresentation;
using Field = SidebarStoreField;

// What the module lists and the current project are derived from.
const SidebarStoreFields kModuleListFields{
    Field::UsePerProjectModules,     Field::GlobalModuleOrder,   Field::ModulesByProjectPath,
    Field::IsCodexFrontmost,         Field::CodexFocusedWindow,  Field::IsClaudeDesktopFrontmost,
    Field::ClaudeDesktopFocusedWindow, Field::IsT3CodeFrontmost, Field::T3CodeFocusedWindow,
    Field::TmuxProjectRootPath,      Field::TmuxGitRootPath,     Field::TmuxFocusedPane,
};

// Runs `refresh` once per turn after the store changed a field the lists come from. Not
// a view observation: those wait while their view is hidden, and the Available card
// hides itself when it has nothing to list.
void followModuleLists(QWidget *card, const SidebarStore &store, std::function<void()> refresh)
{
    // The scheduler is a child of the card and also the context of the connection, so both end
    // with the card and `refresh` is not called on a destroyed one.
    auto *scheduled = new CoalescedRefresh(std::move(refresh), card);
    QObject::connect(&store, &SidebarStore::changed, scheduled, [scheduled](const SidebarStoreFields &fields) {
        if (fields.intersects(kModuleListFields))
            scheduled->schedule();
    });
}

// Asked again at each refresh, since both the mode and the current project can change while the
// page is open.
bool isBlocked(const SidebarStore &store)
{
    return P::editingBlocked(store.moduleLayout().usePerProjectModules, store.currentProjectPath());
}

// The name serves as accessible name and object name alike; ModuleListCard::button() finds a
// button by the accessible one.
SidebarSymbolButton *rowButton(QWidget *parent, const QString &symbol, ThemeColorRole color, const QString &name)
{
    auto *button = new SidebarSymbolButton(ThemeManager::shared(), QSize(24, 24), 12, parent);
    button->setSymbol(symbol);
    button->setColor(ThemeColor{color, 1});
    button->setDisabledOpacity(0.4);
    button->setAccessibleName(name);
    button->setObjectName(name);
    return button;
}

} // namespace

ModuleLayoutModeCard::ModuleLayoutModeCard(SidebarStore &store, QWidget *parent)
    : SettingsSectionCard(QStringLiteral("Layout Mode"), std::nullopt, parent), m_store(store)
{
    setObjectName(QStringLiteral("layoutModeCard"));
    contentLayout()->setSpacing(10);
    // The switch only writes the store; the project lines and the note below it change when the
    // store reports the new mode.
    m_toggle = settingsToggleRow(QStringLiteral("Per-project module layouts"), store.moduleLayout().usePerProjectModules,
                                 [this](bool on) { m_store.set<Field::UsePerProjectModules>(on); }, this);
    m_toggle->setObjectName(QStringLiteral("perProjectModulesRow"));
    addContent(m_toggle);
    m_project = new QWidget(this);
    m_project->setObjectName(QStringLiteral("editingProject"));
    auto *lines = new QVBoxLayout(m_project);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    m_projectName = new SettingsLabel(QString(), {11, QFont::Normal, ThemeColorRole::text2}, false, m_project);
    m_projectName->setObjectName(QStringLiteral("editingProjectName"));
    lines->addWidget(m_projectName);
    m_projectPath = new SettingsSingleLineText(QString(), {10, QFont::Normal, ThemeColorRole::text3}, m_project);
    m_projectPath->setObjectName(QStringLiteral("editingProjectPath"));
    // Eliding on the left keeps the end of a long path visible, where the project's own folder is.
    m_projectPath->setElideMode(Qt::ElideLeft);
    lines->addWidget(m_projectPath);
    addContent(m_project);
    m_note = settingsHelperText(QString(), this);
    m_note->setObjectName(QStringLiteral("layoutModeNote"));
    addContent(m_note);
    followModuleLists(this, store, [this] { refresh(); });
    refresh();
}

// Shows either the project block or the note, never both, depending on the line chosen from the
// mode and the current path.
void ModuleLayoutModeCard::refresh()
{
    const bool perProject = m_store.moduleLayout().usePerProjectModules;
    const std::optional<QString> path = m_store.currentProjectPath();
    const P::LayoutLine line = P::layoutLine(perProject, path);
    m_toggle->setOn(perProject);
    m_project->setVisible(line == P::LayoutLine::editingProject);
    m_note->setVisible(line != P::LayoutLine::editingProject);
    m_note->setText(P::layoutNote(line));
    // The project's name and path are read only when there is a project to show; the hidden labels
    // otherwise keep their old text.
    if (line == P::LayoutLine::editingProject) {
        m_projectName->setText(QStringLiteral("Editing: ") + m_store.currentProjectName());
        m_projectPath->setText(path.value_or(QString()));
    }
}

ModuleListCard::ModuleListCard(SidebarStore &store, Kind kind, QWidget *parent)
    : SettingsSectionCard(kind == Kind::enabled ? QStringLiteral("Enabled Modules") : QStringLiteral("Available Modules"),
                          std::nullopt, parent),
      m_store(store), m_kind(kind)
{
    setObjectName(kind == Kind::enabled ? QStringLiteral("enabledModulesCard") : QStringLiteral("availableModulesCard"));
    // The rows get a container and layout of their own, so refresh() can empty that layout without
    // touching the card's title.
    auto *rows = new QWidget(this);
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    addContent(rows);
    followModuleLists(this, store, [this] { refresh(); });
    refresh();
}

// Rebuilds all the rows instead of patching them, because a move or removal changes the indexes
// and the enabled state of other rows as well.
void ModuleListCard::refresh()
{
    const QList<SidebarModuleID> enabled = m_store.enabledModulesForCurrentProject();
    // Kept as a member because the move buttons look up their index in it when clicked. It has to
    // change together with the rows.
    m_shown = m_kind == Kind::enabled ? enabled : P::availableModules(enabled);
    // takeAt() hands over only the layout item, so the widget is deleted separately. The buttons
    // die with their row, so refresh() must not be called straight from a button's click handler:
    // it would delete the button that is still emitting. The scheduled refresh avoids that.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // One answer serves the whole pass, so the rows agree on whether they can be edited.
    const bool blocked = isBlocked(m_store);
    for (qsizetype index = 0; index < m_shown.size(); ++index) {
        QWidget *row = makeRow(m_shown[index], index, blocked);
        m_rows->addWidget(row);
        // A widget made under a shown parent stays hidden until shown itself.
        row->show();
    }
    // The Available card is left out while every module is enabled.
    if (m_kind == Kind::available)
        setVisible(!m_shown.isEmpty());
}

// Builds the row for one module. The enabled kind gets up, down and remove buttons, the available
// kind a single add button. `index` is the position in m_shown and holds only until the next
// rebuild.
QWidget *ModuleListCard::makeRow(SidebarModuleID module, qsizetype index, bool blocked)
{
    const QString name = qm::title(module);
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("moduleRow_") + rawValue(module));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(8);
    const ThemeColorRole textColor = m_kind == Kind::enabled ? ThemeColorRole::text1 : ThemeColorRole::text2;
    auto *labels = new QVBoxLayout;
    labels->setSpacing(2);
    auto *label = new QHBoxLayout;
    label->setSpacing(6);
    label->addWidget(new SettingsSymbolView(iconName(module), 12, textColor, 16, row));
    label->addWidget(new SettingsLabel(name, {12, QFont::Normal, textColor}, false, row));
    label->addStretch(1);
    labels->addLayout(label);
    labels->addWidget(new SettingsLabel(P::scope(module), {10, QFont::Normal, ThemeColorRole::text3}, false, row));
    layout->addLayout(labels, 1);

    if (m_kind == Kind::available) {
        auto *add = rowButton(row, QStringLiteral("plus.circle.fill"), ThemeColorRole::green, QStringLiteral("Add ") + name);
        add->setEnabled(!blocked);
        // Captures the module itself, so the click does not depend on the row's position.
        connect(add, &QAbstractButton::clicked, this, [this, module] { m_store.setModule(module, true); });
        layout->addWidget(add);
        // An available module has no order to change and nothing to remove, so its row ends here.
        return row;
    }
    auto *up = rowButton(row, QStringLiteral("chevron.up"), ThemeColorRole::text2, QStringLiteral("Move ") + name + QStringLiteral(" up"));
    // With three modules, at indexes 0 to 2, "up" is off at 0 and "down" is off at 2; a lone
    // module has both off.
    up->setEnabled(index > 0 && !blocked);
    // The index is resolved against m_shown at the click, so if the store has changed but the
    // refresh is still due, the modules meant are those the user sees.
    connect(up, &QAbstractButton::clicked, this, [this, index] { moveUp(m_store, m_shown, index); });
    layout->addWidget(up);
    auto *down = rowButton(row, QStringLiteral("chevron.down"), ThemeColorRole::text2,
                           QStringLiteral("Move ") + name + QStringLiteral(" down"));
    down->setEnabled(index < m_shown.size() - 1 && !blocked);
    connect(down, &QAbstractButton::clicked, this, [this, index] { moveDown(m_store, m_shown, index); });
    layout->addWidget(down);
    // The last module can go too: the list may become empty.
    auto *removeButton = rowButton(row, QStringLiteral("minus.circle.fill"), ThemeColorRole::red, QStringLiteral("Remove ") + name);
    removeButton->setEnabled(!blocked);
    connect(removeButton, &QAbstractButton::clicked, this, [this, module] { remove(m_store, module); });
    layout->addWidget(removeButton);
    return row;
}

// Searches all buttons below the card for an exact accessible name and returns the first match, or
// null. A button from a row is valid only until the next refresh() deletes that row.
QAbstractButton *ModuleListCard::button(const QString &accessibleName) const
{
    for (QAbstractButton *candidate : findChildren<QAbstractButton *>()) {
        if (candidate->accessibleName() == accessibleName)
            return candidate;
    }
    return nullptr;
}

// Moves a module in front of the one shown before it: with A, B, C and index 2, C goes in front of
// B and gives A, C, B. The first index and those outside the list do nothing.
void ModuleListCard::moveUp(SidebarStore &store, const QList<SidebarModuleID> &shown, qsizetype index)
{
    if (index < 1 || index >= shown.size())
        return;
    store.moveModule(shown[index], shown[index - 1]);
}

// Moving a module down is the same as moving its successor up: with A, B, C and index 0, B goes in
// front of A and gives B, A, C.
void ModuleListCard::moveDown(SidebarStore &store, const QList<SidebarModuleID> &shown, qsizetype index)
{
    // The size is signed, so an empty list gives a limit of -1 and every index is turned away
    // before the list is read.
    if (index < 0 || index >= shown.size() - 1)
        return;
    // The next module moves in front of this one.
    store.moveModule(shown[index + 1], shown[index]);
}

// Works on the store's current list, not on the rows shown, and applies the whole result at once.
// A module that is not in the list leaves the others as they were.
void ModuleListCard::remove(SidebarStore &store, SidebarModuleID module)
{
    QList<SidebarModuleID> modules = store.currentMutableModuleList();
    modules.removeAll(module);
    store.applyModuleList(normalizedModuleList(modules));
}

ModuleResetCard::ModuleResetCard(SidebarStore &store, QWidget *parent)
    : SettingsSectionCard(QStringLiteral("Reset"), std::nullopt, parent), m_store(store)
{
    setObjectName(QStringLiteral("moduleResetCard"));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(settingsHelperText(QStringLiteral("Restore the default module set and ordering for this layout."), this), 1);
    row->addSpacing(12);
    m_reset = new SettingsActionButton(QStringLiteral("Reset to Defaults"), QStringLiteral("ResetModulesButton"), false, this);
    row->addWidget(m_reset, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(row);
    // Replaces the list through the same call that a removal uses, so the other cards learn of it
    // from the store's change signal.
    connect(m_reset, &QPushButton::clicked, this, [this] { m_store.applyModuleList(defaultSidebarModuleOrder()); });
    // Copied into the scheduler for later changes and also run once below, so the button starts in
    // the right state.
    const auto refresh = [this] { m_reset->setEnabled(!isBlocked(m_store)); };
    followModuleLists(this, store, refresh);
    refresh();
}

} // namespace qm
