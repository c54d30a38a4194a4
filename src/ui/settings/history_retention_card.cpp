/*
 * Shows the retention policy of the settings view model in a combo box and hands a user's choice
 * to choose(), which updates the model, the stored value and the history in that order. The picker
 * keeps no policy of its own: it follows the model's change signal, so a policy set elsewhere
 * through the model shows up here too.
 */
#include "ui/settings/history_retention_card.h"

#include "base/date.h"
#include "history/focus_history_store.h"
#include "ui/history/history_window_controller.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/settings_view_model.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>

namespace qm {

HistoryRetentionCard::HistoryRetentionCard(SettingsViewModel &model, FocusHistoryStore &history, QWidget *parent)
    : SettingsSectionCard(QStringLiteral("Retention"), std::nullopt, parent), m_model(model)
{
    setObjectName(QStringLiteral("retentionCard"));
    contentLayout()->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->addWidget(settingsFieldLabel(QStringLiteral("Keep Detailed History"), this), 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_picker = new QComboBox(this);
    m_picker->setObjectName(QStringLiteral("historyRetentionPicker"));
    m_picker->setAccessibleName(QStringLiteral("Keep Detailed History"));
    m_picker->setFocusPolicy(Qt::NoFocus);
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Each item carries the policy's raw value as its data, so neither the title nor the position
    // matters when a choice is read back.
    for (FocusHistoryRetentionPolicy policy : allFocusHistoryRetentionPolicies())
        m_picker->addItem(displayTitle(policy), rawValue(policy));
    // The store is captured by reference and has to outlive the card.
    connect(m_picker, &QComboBox::activated, this, [this, &history](int index) {
        // A raw value that names no policy gives an empty result, and nothing is changed or
        // pruned.
        const auto policy = focusHistoryRetentionPolicyFromRawValue(m_picker->itemData(index).toString());
        if (policy)
            choose(*policy, m_model, history, Date::now());
    });
    row->addWidget(m_picker, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(row);
    addContent(settingsHelperText(
        QStringLiteral("Closed focus spans older than this window are pruned locally. Active spans are always preserved."),
        this));
    connect(&m_model, &SettingsViewModel::changed, this, [this](SettingsViewModel::Field field) {
        if (field == SettingsViewModel::Field::historyRetentionPolicy)
            refresh();
    });
    refresh();
}

// Takes everything it needs as arguments, including the moment the age of spans is measured from,
// so it works without a card.
void HistoryRetentionCard::choose(FocusHistoryRetentionPolicy policy, SettingsViewModel &model,
                                  FocusHistoryStore &history, Date now)
{
    model.setHistoryRetentionPolicy(policy);
    // Stored first: the pruning reads the policy back from the defaults.
    FocusHistoryStore::persistRetentionPolicy(policy, history.userDefaults());
    history.applyRetentionPolicy(now);
    // The history announces only spans it dropped, and a longer policy drops none: the
    // History window's header learns of the policy here.
    if (HistoryWindowController *historyWindow = HistoryWindowController::shared())
        historyWindow->retentionPolicyChanged();
}

void HistoryRetentionCard::refresh()
{
    const QSignalBlocker quiet(m_picker);
    // A policy without an item gives index -1, which leaves the picker blank.
    m_picker->setCurrentIndex(m_picker->findData(rawValue(m_model.historyRetentionPolicy())));
}

} // namespace qm
