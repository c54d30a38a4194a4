#pragma once

// The Modules page's cards, each reading the sidebar store when it draws and editing
// the module list only through the store's operations (which save project-modules.json
// and announce the change): "Layout Mode" (per-project layouts and which list is being
// edited), "Enabled Modules" (move up, move down, remove), "Available Modules" (add;
// absent when every module is enabled) and "Reset". While per-project layouts are on
// and no project has the focus, every button is disabled.

#include "models/sidebar_module_id.h"
#include "ui/settings/settings_section_card.h"

#include <QtCore/QList>

QT_BEGIN_NAMESPACE
class QAbstractButton;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class SettingsActionButton;
class SettingsLabel;
class SettingsSingleLineText;
class SettingsToggleRow;
class SidebarStore;

class ModuleLayoutModeCard : public SettingsSectionCard {
    Q_OBJECT
public:
    explicit ModuleLayoutModeCard(SidebarStore &store, QWidget *parent = nullptr);

    SettingsToggleRow *perProjectRow() const { return m_toggle; }
    // "Editing: <project>" and the path, shown while a project's list is edited.
    QWidget *projectLines() const { return m_project; }
    SettingsLabel *projectName() const { return m_projectName; }
    SettingsLabel *note() const { return m_note; }

private:
    void refresh();

    SidebarStore &m_store;
    SettingsToggleRow *m_toggle;
    QWidget *m_project;
    SettingsLabel *m_projectName;
    SettingsSingleLineText *m_projectPath;
    SettingsLabel *m_note;
};

// "Enabled Modules" or "Available Modules".
class ModuleListCard : public SettingsSectionCard {
    Q_OBJECT
public:
    enum class Kind { enabled, available };

    ModuleListCard(SidebarStore &store, Kind kind, QWidget *parent = nullptr);

    const QList<SidebarModuleID> &shownModules() const { return m_shown; }
    // A row's button by its accessible name ("Move Goal up", "Remove Goal", "Add Notes").
    QAbstractButton *button(const QString &accessibleName) const;

    // The store calls of the buttons (the list a move works from is the one drawn).
    static void moveUp(SidebarStore &store, const QList<SidebarModuleID> &shown, qsizetype index);
    static void moveDown(SidebarStore &store, const QList<SidebarModuleID> &shown, qsizetype index);
    static void remove(SidebarStore &store, SidebarModuleID module);

private:
    void refresh();
    QWidget *makeRow(SidebarModuleID module, qsizetype index, bool blocked);

    SidebarStore &m_store;
    Kind m_kind;
    QVBoxLayout *m_rows;
    QList<SidebarModuleID> m_shown;
};

class ModuleResetCard : public SettingsSectionCard {
    Q_OBJECT
public:
    explicit ModuleResetCard(SidebarStore &store, QWidget *parent = nullptr);

    SettingsActionButton *resetButton() const { return m_reset; }

private:
    SidebarStore &m_store;
    SettingsActionButton *m_reset;
};

} // namespace qm
