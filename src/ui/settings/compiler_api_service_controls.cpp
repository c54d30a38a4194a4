/*
 * The constructor builds a fixed set of widgets, and refresh() fills them from the view model's
 * service status, message and running flag. The wording, colours and the choice to offer Uninstall
 * come from the presentation functions, so this class holds no rules about service states. Button
 * clicks go to the view model and change no widget directly; the result comes back through its
 * changed signal, which schedules a coalesced refresh().
 */
#include "ui/settings/compiler_api_service_controls.h"

#include "ui/kit/coalesced_refresh.h"
#include "ui/settings/compiler_api_service_presentation.h"
#include "ui/settings/settings_action_button.h"
#include "ui/settings/settings_page_context.h"
#include "ui/settings/settings_status_dot.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/settings_view_model.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace Look = CompilerAPIServicePresentation;

CompilerAPIServiceControls::CompilerAPIServiceControls(const SettingsPageContext &context, QWidget *parent)
    : QWidget(parent), m_model(context.model)
{
    setObjectName(QStringLiteral("compilerAPIServiceControls"));
    setAccessibleName(QStringLiteral("Compiler API Service"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *status = new QHBoxLayout;
    status->setSpacing(8);
    m_dot = new SettingsStatusDot(ThemeColorRole::text3, this);
    m_dot->setObjectName(QStringLiteral("CompilerAPIServiceDot"));
    status->addWidget(m_dot, 0, Qt::AlignVCenter);
    m_state = new SettingsLabel(QString(), {12, QFont::Normal, ThemeColorRole::text1}, false, this);
    m_state->setObjectName(QStringLiteral("CompilerAPIServiceState"));
    status->addWidget(m_state, 0, Qt::AlignVCenter);
    status->addStretch(1);
    m_accessory = new SettingsSingleLineText(QString(), {10.5, QFont::Normal, ThemeColorRole::text3}, this);
    m_accessory->setObjectName(QStringLiteral("CompilerAPIServiceAccessory"));
    m_accessory->setMinimumScale(1);
    // Eliding in the middle keeps both ends of the text in view, such as the port of the address
    // or the extension of the file name.
    m_accessory->setElideMode(Qt::ElideMiddle);
    status->addWidget(m_accessory, 0, Qt::AlignVCenter);
    layout->addLayout(status);

    m_detail = settingsHelperText(QString(), this);
    m_detail->setObjectName(QStringLiteral("CompilerAPIServiceDetail"));
    layout->addWidget(m_detail);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    // Created without a title because refresh() sets it to match the status. Installing and
    // repairing share this button, and both run the install action.
    m_install = new SettingsActionButton(QString(), QStringLiteral("CompilerAPIServiceInstallButton"), true, this);
    m_verify = new SettingsActionButton(QStringLiteral("Verify"), QStringLiteral("CompilerAPIServiceVerifyButton"), false,
                                        this);
    m_uninstall = new SettingsActionButton(QStringLiteral("Uninstall"), QStringLiteral("CompilerAPIServiceUninstallButton"),
                                           false, this);
    for (QWidget *button : {static_cast<QWidget *>(m_install), static_cast<QWidget *>(m_verify),
                            static_cast<QWidget *>(m_uninstall)})
        actions->addWidget(button);
    actions->addStretch(1);
    layout->addLayout(actions);

    m_message = settingsHelperText(QString(), this);
    m_message->setObjectName(QStringLiteral("CompilerAPIServiceMessage"));
    layout->addWidget(m_message);

    using Action = SettingsViewModel::CompilerAPIServiceAction;
    connect(m_install, &QPushButton::clicked, this, [this] { m_model.runCompilerAPIServiceAction(Action::install); });
    // Verify only asks for the status again; unlike its neighbours it does not go through
    // runCompilerAPIServiceAction().
    connect(m_verify, &QPushButton::clicked, this, [this] { m_model.refreshCompilerAPIServiceStatus(); });
    connect(m_uninstall, &QPushButton::clicked, this, [this] { m_model.runCompilerAPIServiceAction(Action::uninstall); });

    auto *scheduled = new CoalescedRefresh([this] { refresh(); }, this);
    connect(&m_model, &SettingsViewModel::changed, scheduled, [scheduled](SettingsViewModel::Field field) {
        using Field = SettingsViewModel::Field;
        // These three fields are all that refresh() reads from the model, so changes to other
        // settings are ignored. A new input to refresh() has to be listed here as well.
        if (field == Field::compilerAPIServiceStatus || field == Field::compilerAPIServiceMessage
            || field == Field::isRunningCompilerAPIServiceAction)
            scheduled->schedule();
    });
    // Shows the current state at once, without waiting for the model's next change.
    refresh();
}

void CompilerAPIServiceControls::refresh()
{
    const std::optional<CompilerAPIServiceInstallStatus> &status = m_model.compilerAPIServiceStatus();
    const bool running = m_model.isRunningCompilerAPIServiceAction();
    // An absent status is valid input here and to the other presentation calls below: it gives the
    // "Checking" look, no accessory and no Uninstall button.
    const Look::StatusLook look = Look::look(status);
    m_dot->setColor(look.tint);
    m_state->setText(look.title);
    const std::optional<QString> accessory = Look::statusAccessoryText(status);
    m_accessory->setText(accessory.value_or(QString()));
    m_accessory->setVisible(accessory.has_value());
    m_detail->setText(Look::detailText(status));
    m_install->setTitle(look.installButtonTitle);
    // The three buttons are disabled together while an action runs, so a second one cannot be
    // started from here until the model clears the flag.
    m_install->setEnabled(!running);
    m_verify->setEnabled(!running);
    m_uninstall->setVisible(Look::offersUninstall(status));
    m_uninstall->setEnabled(!running);
    const std::optional<QString> &message = m_model.compilerAPIServiceMessage();
    m_message->setText(message.value_or(QString()));
    // A missing message and an empty one both hide the label, so it leaves no blank line in the
    // layout. The first test also guards the dereference in the second.
    m_message->setVisible(message && !message->isEmpty());
}

} // namespace qm
