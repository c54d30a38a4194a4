/*
 * Builds the two tmux cards of the Settings window and keeps them in step with the shared view
 * model. Each constructor makes its widgets empty, connects the buttons and the model's change
 * signal, then calls refresh() to fill them. Clicks go to the model or the clipboard and do not
 * touch the card's widgets; state comes back through the change signal, a CoalescedRefresh and
 * refresh(), which reads the model again. Words and colours come from the presentation functions,
 * so both cards describe one status alike.
 */
#include "ui/settings/tmux_integration_section.h"

#include "platform/gui/desktop_actions.h"
#include "ui/kit/coalesced_refresh.h"
#include "ui/settings/settings_action_button.h"
#include "ui/settings/settings_page_context.h"
#include "ui/settings/settings_status_dot.h"
#include "ui/settings/settings_symbol_view.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/settings_view_model.h"
#include "ui/settings/tmux_integration_presentation.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace Look = TmuxIntegrationPresentation;

namespace {

// Makes one row for a check: the symbol on the left, the title above the detail on the right. The
// row is a snapshot with no link back to the model, so a changed check needs a new row, which
// refreshChecks() makes. The parent owns the row, and the row owns what is in it.
QWidget *checkRow(const TmuxIntegrationCheck &check, QWidget *parent)
{
    auto *row = new QWidget(parent);
    // The id keeps row names apart, while the symbol, title and detail carry the same names in
    // each row; a lookup by name has to start from the row.
    row->setObjectName(QStringLiteral("TmuxIntegrationCheck_") + check.id);
    // Gives assistive technology the whole check as one phrase, title and detail joined by a
    // colon.
    row->setAccessibleName(check.title + QStringLiteral(": ") + check.detail);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *symbol = new SettingsSymbolView(Look::checkSymbol(check.state), 11, Look::tmuxIntegrationColor(check.state),
                                          16, row);
    symbol->setObjectName(QStringLiteral("TmuxIntegrationCheckSymbol"));
    // Top alignment keeps the symbol beside the title when the detail makes the row taller.
    layout->addWidget(symbol, 0, Qt::AlignTop);
    // Made without a parent; addLayout() below hands it to the row's layout.
    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    auto *title = new SettingsLabel(check.title, {12, QFont::Normal, ThemeColorRole::text1}, false, row);
    title->setObjectName(QStringLiteral("TmuxIntegrationCheckTitle"));
    lines->addWidget(title);
    auto *detail = new SettingsLabel(check.detail, {11, QFont::Normal, ThemeColorRole::text3}, true, row);
    detail->setObjectName(QStringLiteral("TmuxIntegrationCheckDetail"));
    lines->addWidget(detail);
    // The stretch of 1 gives the text all the width the symbol leaves.
    layout->addLayout(lines, 1);
    return row;
}

} // namespace

// The subtitle is read through `context` because the base class is built before m_model is bound.
// The card keeps references to the model and the desktop actions, not copies, so both must outlive
// it.
TmuxIntegrationSection::TmuxIntegrationSection(const SettingsPageContext &context, QWidget *parent)
    : SettingsSectionCard(QStringLiteral("tmux Integration"), Look::sectionSubtitle(context.model.tmuxIntegrationStatus()),
                          parent),
      m_model(context.model), m_desktop(context.desktop)
{
    setObjectName(QStringLiteral("tmuxIntegrationSection"));
    contentLayout()->setSpacing(12);

    auto *status = new QHBoxLayout;
    status->setSpacing(8);
    // The colour is a placeholder until the refresh() at the end of the constructor.
    m_dot = new SettingsStatusDot(ThemeColorRole::text3, this);
    m_dot->setObjectName(QStringLiteral("TmuxIntegrationDot"));
    status->addWidget(m_dot, 0, Qt::AlignVCenter);
    m_state = new SettingsLabel(QString(), {12, QFont::Normal, ThemeColorRole::text1}, false, this);
    m_state->setObjectName(QStringLiteral("TmuxIntegrationState"));
    status->addWidget(m_state, 0, Qt::AlignVCenter);
    m_version = new SettingsLabel(QString(), {10.5, QFont::Normal, ThemeColorRole::text3}, false, this);
    m_version->setObjectName(QStringLiteral("TmuxVersion"));
    status->addWidget(m_version, 0, Qt::AlignVCenter);
    // The stretch sits between the version and the last event, pushing the event's time to the far
    // end of the line.
    status->addStretch(1);
    m_lastEvent = new SettingsLabel(QString(), {10.5, QFont::Normal, ThemeColorRole::text3}, false, this);
    m_lastEvent->setObjectName(QStringLiteral("TmuxLastEvent"));
    status->addWidget(m_lastEvent, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(status);

    // The rows live in a widget of their own, so that refreshChecks() can hide the whole list at
    // once and use it as the parent of new rows.
    m_checkList = new QWidget(this);
    m_checkList->setObjectName(QStringLiteral("TmuxIntegrationChecks"));
    m_checkRows = new QVBoxLayout(m_checkList);
    m_checkRows->setContentsMargins(0, 0, 0, 0);
    m_checkRows->setSpacing(8);
    addContent(m_checkList);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_install = new SettingsActionButton(QString(), QStringLiteral("TmuxInstallButton"), true, this);
    m_verify = new SettingsActionButton(QStringLiteral("Verify"), QStringLiteral("TmuxVerifyButton"), false, this);
    m_uninstall = new SettingsActionButton(QStringLiteral("Uninstall"), QStringLiteral("TmuxUninstallButton"), false, this);
    for (QWidget *button : {static_cast<QWidget *>(m_install), static_cast<QWidget *>(m_verify),
                            static_cast<QWidget *>(m_uninstall)})
        actions->addWidget(button);
    actions->addStretch(1);
    contentLayout()->addLayout(actions);

    auto *copies = new QHBoxLayout;
    copies->setSpacing(8);
    // The copy buttons need no members: refresh() leaves them alone, and their fixed commands can
    // be copied in any state.
    auto *copyReload = new SettingsActionButton(QStringLiteral("Copy Reload Command"),
                                                QStringLiteral("CopyReloadCommandButton"), false, this);
    auto *copyAttach = new SettingsActionButton(QStringLiteral("Copy Attach Command"),
                                                QStringLiteral("CopyAttachCommandButton"), false, this);
    copies->addWidget(copyReload);
    copies->addWidget(copyAttach);
    copies->addStretch(1);
    contentLayout()->addLayout(copies);

    m_message = settingsHelperText(QString(), this);
    m_message->setObjectName(QStringLiteral("TmuxIntegrationMessage"));
    addContent(m_message);

    using Action = SettingsViewModel::TmuxIntegrationAction;
    // Install and repair run the same action; only the button's title differs by state.
    connect(m_install, &QPushButton::clicked, this, [this] { m_model.runTmuxIntegrationAction(Action::installOrMigrate); });
    connect(m_verify, &QPushButton::clicked, this, [this] { m_model.refreshTmuxIntegrationStatus(); });
    connect(m_uninstall, &QPushButton::clicked, this, [this] { m_model.runTmuxIntegrationAction(Action::uninstall); });
    connect(copyReload, &QPushButton::clicked, this, [this] { m_desktop.copyText(Look::reloadCommand); });
    connect(copyAttach, &QPushButton::clicked, this, [this] { m_desktop.copyText(Look::attachCommand); });

    // Both the refresher and the connection below are tied to the card's lifetime: the card is
    // passed as the refresher's parent, and the refresher is the connection's context object, so
    // the lambda is not called once the refresher is gone.
    auto *scheduled = new CoalescedRefresh([this] { refresh(); }, this);
    connect(&m_model, &SettingsViewModel::changed, scheduled, [scheduled](SettingsViewModel::Field field) {
        // Page switches change nothing drawn here. Other fields are let through because refresh()
        // also reads the running flag and the message, not the status alone.
        if (field != SettingsViewModel::Field::selectedPage)
            scheduled->schedule();
    });
    // Called directly, so the card has its content before the first change signal arrives.
    refresh();
}

// Redraws the card from the model's present state rather than from what changed, so one call can
// stand for several changes. Labels without text are hidden as well as emptied, so they take no
// room in their layout.
void TmuxIntegrationSection::refresh()
{
    const TmuxIntegrationStatus &status = m_model.tmuxIntegrationStatus();
    const bool running = m_model.isRunningTmuxIntegrationAction();
    setSubtitle(Look::sectionSubtitle(status));
    m_dot->setColor(Look::stateColor(status.state));
    m_state->setText(Look::stateTitle(status.state));
    m_version->setText(status.tmuxVersion.value_or(QString()));
    // Presence is tested first because an empty optional must not be dereferenced; an empty
    // version string hides the label too.
    m_version->setVisible(status.tmuxVersion && !status.tmuxVersion->isEmpty());
    const std::optional<QString> lastEvent = Look::lastEventText(status.hookContextUpdatedAt);
    m_lastEvent->setText(lastEvent.value_or(QString()));
    m_lastEvent->setVisible(lastEvent.has_value());
    refreshChecks();
    m_install->setTitle(Look::installButtonTitle(status));
    m_install->setEnabled(Look::installButtonEnabled(status, running));
    // Verify stays on when tmux is missing, unlike the install button, so the status can be
    // checked again after tmux has been added.
    m_verify->setEnabled(!running);
    m_uninstall->setVisible(Look::offersUninstall(status.state));
    m_uninstall->setEnabled(!running);
    const std::optional<QString> &message = m_model.tmuxIntegrationMessage();
    m_message->setText(message.value_or(QString()));
    m_message->setVisible(message && !message->isEmpty());
}

// Brings the rows in line with the model's checks. Each check is boiled down to a text key, and
// the list of keys is compared with the one kept from the last build; a difference in content,
// order or count rebuilds all the rows.
void TmuxIntegrationSection::refreshChecks()
{
    const QList<TmuxIntegrationCheck> &checks = m_model.tmuxIntegrationStatus().checks;
    // Set before the early return: on a first call without checks both key lists are empty, and
    // the list must still be hidden.
    m_checkList->setVisible(!checks.isEmpty());
    // Rows are made again only when the checks changed; a refresh of the same status
    // keeps them (and a selection in them).
    QStringList ids;
    // The key joins all that checkRow() draws from, so a check going from pass to fail with the
    // same text still gets a new row. A field that checkRow() starts to show must be added here,
    // or its changes would not appear.
    for (const TmuxIntegrationCheck &check : checks)
        ids.append(check.id + u'\n' + check.title + u'\n' + check.detail + u'\n' + rawValue(check.state));
    if (ids == m_shownCheckIDs)
        return;
    m_shownCheckIDs = ids;
    // takeAt() hands over the layout item but does not delete its widget, so both are deleted, the
    // widget first because it is reached through the item. It returns null once the layout is
    // empty, which ends the loop.
    while (QLayoutItem *item = m_checkRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const TmuxIntegrationCheck &check : checks)
        m_checkRows->addWidget(checkRow(check, m_checkList));
}

// The summary's subtitle is fixed, unlike the Setup card's, so its refresh() leaves the subtitle
// alone. Here too the model is kept by reference and must outlive the card.
TmuxIntegrationSummaryCard::TmuxIntegrationSummaryCard(const SettingsPageContext &context, QWidget *parent)
    : SettingsSectionCard(QStringLiteral("tmux Integration"),
                          QStringLiteral("Install, repair, and verify the managed tmux hooks on the Setup page."),
                          parent),
      m_model(context.model)
{
    setObjectName(QStringLiteral("tmuxIntegrationSummaryCard"));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_dot = new SettingsStatusDot(ThemeColorRole::text3, this);
    m_dot->setObjectName(QStringLiteral("TmuxIntegrationDot"));
    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    m_state = new SettingsLabel(QString(), {12, QFont::Normal, ThemeColorRole::text1}, false, this);
    m_state->setObjectName(QStringLiteral("TmuxIntegrationState"));
    row->addWidget(m_state, 0, Qt::AlignVCenter);
    m_lastEvent = new SettingsLabel(QString(), {10.5, QFont::Normal, ThemeColorRole::text3}, false, this);
    m_lastEvent->setObjectName(QStringLiteral("TmuxLastEvent"));
    row->addWidget(m_lastEvent, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_openSetup = new SettingsActionButton(QStringLiteral("Open Setup"), QStringLiteral("OpenSetupButton"), false, this);
    row->addWidget(m_openSetup, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(row);
    connect(m_openSetup, &QPushButton::clicked, this, [this] { m_model.setSelectedPage(SettingsPage::setup); });

    auto *scheduled = new CoalescedRefresh([this] { refresh(); }, this);
    connect(&m_model, &SettingsViewModel::changed, scheduled, [scheduled](SettingsViewModel::Field field) {
        // This card draws from the status alone, so changes to other fields are skipped. If
        // refresh() comes to read another field, this test must let that field through.
        if (field == SettingsViewModel::Field::tmuxIntegrationStatus)
            scheduled->schedule();
    });
    refresh();
}

void TmuxIntegrationSummaryCard::refresh()
{
    const TmuxIntegrationStatus &status = m_model.tmuxIntegrationStatus();
    m_dot->setColor(Look::stateColor(status.state));
    m_state->setText(Look::stateTitle(status.state));
    const std::optional<QString> lastEvent = Look::lastEventText(status.hookContextUpdatedAt);
    m_lastEvent->setText(lastEvent.value_or(QString()));
    // Without a hook event the label is hidden, leaving the dot, the state and the button.
    m_lastEvent->setVisible(lastEvent.has_value());
}

} // namespace qm
