#pragma once

// The General page's "Terminal Apps" card, shown in terminal-app mode only: the panel
// controller's list of terminal application ids, sorted, each with its icon, name, id
// and a remove button (or a note while the list is empty), then "Add Running App..."
// and "Add Common Terminal Apps". The first opens the running-app picker, anchored to
// the second. Every change is one assignment to the controller's list, which saves it
// and applies the filter at once.

#include "ui/settings/settings_section_card.h"

#include <QtCore/QPointer>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

struct SettingsPageContext;
class ApplicationWorkspace;
struct RunningApplicationWindow;
class RunningAppPickerView;
class SettingsActionButton;
class SettingsLabel;
class SettingsViewModel;
class SidebarPanelController;

class TerminalAppsCard : public SettingsSectionCard {
    Q_OBJECT
public:
    TerminalAppsCard(const SettingsPageContext &context, SidebarPanelController &controller,
                     ApplicationWorkspace *workspace, QWidget *parent = nullptr);

    SettingsLabel *emptyText() const { return m_empty; }
    QWidget *list() const { return m_list; }
    // The rows' ids, top to bottom.
    QStringList shownIDs() const { return m_shownIDs; }
    SettingsActionButton *addRunningAppButton() const { return m_addRunning; }
    SettingsActionButton *addPresetsButton() const { return m_addPresets; }
    // The last picker opened; null or hidden while none is open.
    RunningAppPickerView *picker() const { return m_picker; }

private:
    void refresh();
    // Rebuilds the rows; the desktop's running windows are read once for all of them.
    void refreshRows();
    QWidget *makeRow(const QString &id, const QList<RunningApplicationWindow> &running);
    void openPicker();

    SidebarPanelController &m_controller;
    SettingsViewModel &m_model;
    ApplicationWorkspace *m_workspace;
    SettingsLabel *m_empty;
    QWidget *m_list;
    QVBoxLayout *m_rows;
    QStringList m_shownIDs;
    SettingsActionButton *m_addRunning;
    SettingsActionButton *m_addPresets;
    QPointer<RunningAppPickerView> m_picker;
};

} // namespace qm
