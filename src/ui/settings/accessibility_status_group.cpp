/*
 * The constructor builds the block's widgets once, and refresh() rewrites their text, colour and
 * visibility from the store's desktop focus state. Store changes reach refresh() through a
 * CoalescedRefresh, which is scheduled only for the two fields shown here. The grant button works
 * in the other direction: it calls the view model and touches no widget, so the block changes
 * after a grant only once the store reports it.
 */
#include "ui/settings/accessibility_status_group.h"

#include "store/desktop_focus_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/coalesced_refresh.h"
#include "ui/settings/settings_action_button.h"
#include "ui/settings/settings_page_context.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/settings_view_model.h"
#include "ui/settings/setup_checklist_rows.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

AccessibilityStatusGroup::AccessibilityStatusGroup(const SettingsPageContext &context, QWidget *parent)
    : QWidget(parent), m_store(context.store), m_model(context.model)
{
    setObjectName(QStringLiteral("accessibilityStatusGroup"));
    setAccessibleName(QStringLiteral("Accessibility"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto *header = new QHBoxLayout;
    header->addWidget(settingsFieldLabel(QStringLiteral("Accessibility"), this));
    header->addStretch(1);
    // The empty text and the orange are placeholders that refresh() replaces before the
    // constructor returns.
    m_state = new SettingsLabel(QString(), {11, QFont::DemiBold, ThemeColorRole::orange}, false, this);
    m_state->setObjectName(QStringLiteral("AccessibilityState"));
    header->addWidget(m_state);
    layout->addLayout(header);

    // Filled in once: refresh() leaves this label alone.
    m_checkedFor = new SettingsLabel(SetupChecklist::accessibilityCheckedForText(m_model.services().applicationIdentifier),
                                     {11, QFont::Normal, ThemeColorRole::text3}, true, this);
    m_checkedFor->setObjectName(QStringLiteral("AccessibilityCheckedFor"));
    layout->addWidget(m_checkedFor);
    m_resolver = settingsHelperText(QString(), this);
    m_resolver->setObjectName(QStringLiteral("CodexResolverStatus"));
    layout->addWidget(m_resolver);
    m_requirement = settingsHelperText(
        QStringLiteral("Accessibility permission is required for Codex desktop focus detection and one-time window "
                       "nudging."),
        this);
    m_requirement->setObjectName(QStringLiteral("AccessibilityRequirement"));
    layout->addWidget(m_requirement);
    m_grant = new SettingsActionButton(QStringLiteral("Grant Accessibility Permission"),
                                       QStringLiteral("GrantAccessibilityPermissionButton"), true, this);
    // 2 px more room above the button; a layout whose widgets are hidden takes none.
    auto *grant = new QVBoxLayout;
    grant->setContentsMargins(0, 2, 0, 0);
    grant->addWidget(m_grant, 0, Qt::AlignLeft);
    layout->addLayout(grant);
    connect(m_grant, &QPushButton::clicked, this, [this] { m_model.grantAccessibility(); });

    auto *scheduled = new CoalescedRefresh([this] { refresh(); }, this);
    // The coalescer is both the receiver and a child of this widget, so the connection ends with
    // it and the captured pointer is not used after it is gone.
    connect(&m_store, &SidebarStore::changed, scheduled, [scheduled](const SidebarStoreFields &fields) {
        // A field that refresh() starts to read must be added to this set, or a change to it alone
        // will not redraw the block.
        if (fields.intersects({SidebarStoreField::CodexAccessibilityTrusted, SidebarStoreField::CodexResolverStatusText}))
            scheduled->schedule();
    });
    refresh();
}

void AccessibilityStatusGroup::refresh()
{
    const bool trusted = m_store.desktopFocus().codexAccessibilityTrusted;
    m_state->setText(SetupChecklist::accessibilityWord(trusted));
    m_state->setTextStyle({11, QFont::DemiBold, trusted ? ThemeColorRole::green : ThemeColorRole::orange});
    m_resolver->setText(m_store.desktopFocus().codexResolverStatusText);
    // The explanation and the button come and go together: untrusted gives an orange word with
    // both shown, trusted a green word with both hidden.
    m_requirement->setVisible(!trusted);
    m_grant->setVisible(!trusted);
}

} // namespace qm
