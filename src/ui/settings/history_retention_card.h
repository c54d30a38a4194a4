#pragma once

// The History page's "Retention" card: how long closed focus spans are kept. A choice
// is shown at once, stored in the user defaults, then applied: the focus history drops
// the closed spans older than the new window (the open one always stays) and, when it
// dropped any, writes the database on its writer and announces the change. The History
// window is told of every new policy, for the line in its header.

#include "models/focus_history_retention_policy.h"
#include "ui/settings/settings_section_card.h"

QT_BEGIN_NAMESPACE
class QComboBox;
QT_END_NAMESPACE

namespace qm {

class Date;
class FocusHistoryStore;
class SettingsViewModel;

class HistoryRetentionCard : public SettingsSectionCard {
    Q_OBJECT
public:
    HistoryRetentionCard(SettingsViewModel &model, FocusHistoryStore &history, QWidget *parent = nullptr);

    QComboBox *picker() const { return m_picker; }

    // The picker's write: the view state, the stored policy, the pruning, then the
    // History window's header.
    static void choose(FocusHistoryRetentionPolicy policy, SettingsViewModel &model, FocusHistoryStore &history,
                       Date now);

private:
    void refresh();

    SettingsViewModel &m_model;
    QComboBox *m_picker;
};

} // namespace qm
