#include "ui/modules/writable/agent_brief_module.h"

#include "models/agent_editable_module_write.h"
#include "store/sidebar_store.h"
#include "ui/kit/context_menu.h"
#include "ui/kit/not_saved_line.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/writable/agent_brief_body.h"
#include "ui/modules/writable/agent_brief_model.h"
#include "ui/modules/writable/edit_refusal_line.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "writable/agent_editable_module_store.h"

#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace qm {

AgentBriefModuleView::AgentBriefModuleView(const SidebarModuleContext &context, DesktopActions &actions)
    : SidebarModuleView(context), m_actions(actions)
{
    auto *subtitle = new ViewObservation(this, [this] {
        card().setSubtitle(AgentBrief::subtitle(store().agentEditableModuleRecord()));
    });
    subtitle->store(store(), {SidebarStoreField::AgentEditableModuleRecord});
    subtitle->refreshNow();
    // A collapsed card has no body to say that a Clear from its menu was not saved.
    m_headerNotSaved = new NotSavedLine(root().theme(), SidebarFontStyle::mono(9, QFont::Medium));
    m_headerNotSaved->setObjectName(QStringLiteral("headerNotSaved"));
    m_headerNotSaved->setContentsMargins(0, 4, 0, 0);
    card().setHeaderLine(m_headerNotSaved);
    auto *notSaved = new ViewObservation(this, [this] { refreshHeaderNotSaved(); });
    notSaved->store(store(), {SidebarStoreField::AgentEditableModuleWriteError});
    connect(&card(), &SidebarSection::collapsedChanged, this, &AgentBriefModuleView::refreshHeaderNotSaved);
    notSaved->refreshNow();
    // Not a ViewObservation: the alert also answers while the card is out of sight.
    connect(&root(), &SidebarRootState::changed, this, [this](const SidebarRootFields &fields) {
        if (fields.contains(SidebarRootField::IsConfirmingAgentEditableClear))
            showOrHideConfirmation();
    });
    card().installEventFilter(this);

    // The menu names the project's brief, the alert also its revision: each goes when
    // what it names is no longer what the card shows.
    m_cardMenus = new RowContextMenus(card());
    m_cardMenus->changes().store(store(), SidebarRootState::projectPathFields());
    SidebarStoreFields briefFields = SidebarRootState::projectPathFields();
    briefFields |= SidebarStoreFields{SidebarStoreField::AgentEditableModuleRecord, SidebarStoreField::IsDemoModeEnabled};
    // Owned by this object, not by a widget: it also runs while the card is out of sight.
    auto *outdated = new ViewObservation(this, [this] { closeOutdatedConfirmation(); });
    outdated->store(store(), briefFields);
}

QWidget *AgentBriefModuleView::buildBody()
{
    return new AgentBriefBody(root(), m_actions);
}

void AgentBriefModuleView::refreshHeaderNotSaved()
{
    if (!m_headerNotSaved)
        return;
    // While the card is open its body says it.
    m_headerNotSaved->setReason(card().isCollapsed() ? store().agentEditableModuleWriteError() : std::nullopt);
}

QStringList AgentBriefModuleView::cardMenuTitles() const
{
    if (!store().currentProjectPath())
        return {};
    return {AgentBrief::clearMenuTitle};
}

std::optional<AgentBriefModuleView::ClearTarget> AgentBriefModuleView::shownClearTarget() const
{
    const std::optional<QString> project = store().currentProjectPath();
    if (!project)
        return std::nullopt;
    const std::optional<AgentEditableModuleRecord> &record = store().agentEditableModuleRecord();
    return ClearTarget{*project, record ? std::optional(record->revision) : std::nullopt};
}

bool AgentBriefModuleView::eventFilter(QObject *watched, QEvent *event)
{
    // A right click on the card that nothing inside took; without a project the module
    // list's own menu shows instead.
    if (watched != &card() || event->type() != QEvent::ContextMenu || cardMenuTitles().isEmpty())
        return false;
    const QPoint at = static_cast<QContextMenuEvent *>(event)->globalPos();
    m_cardMenus->show(at, root().whileProjectInFocus(), [this](QMenu &menu) {
        menu.setObjectName(QStringLiteral("agentBriefCardMenu"));
        QAction *clear = menu.addAction(AgentBrief::clearMenuTitle);
        clear->setObjectName(QStringLiteral("clearBrief"));
        connect(clear, &QAction::triggered, this,
                [this] { root().set<SidebarRootField::IsConfirmingAgentEditableClear>(true); });
    });
    return true;
}

void AgentBriefModuleView::showOrHideConfirmation()
{
    const bool confirming = root().values().isConfirmingAgentEditableClear;
    if (!confirming) {
        if (m_confirmation)
            m_confirmation->close();
        return;
    }
    if (m_confirmation)
        return;
    // Asked about the brief shown now; the menu that asks is gone once its project left.
    m_confirmationTarget = shownClearTarget();
    if (!m_confirmationTarget) {
        root().set<SidebarRootField::IsConfirmingAgentEditableClear>(false);
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning, AgentBrief::clearAlertTitle, AgentBrief::clearAlertTitle,
                                QMessageBox::NoButton, card().window());
    box->setObjectName(QStringLiteral("clearAgentBriefAlert"));
    box->setInformativeText(AgentBrief::clearAlertMessage);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton *cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("clearAgentBriefCancel"));
    QPushButton *clear = box->addButton(QStringLiteral("Clear"), QMessageBox::DestructiveRole);
    clear->setObjectName(QStringLiteral("clearAgentBriefConfirm"));
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    connect(box, &QMessageBox::buttonClicked, this,
            [this, clear, target = *m_confirmationTarget](QAbstractButton *button) {
                if (button == clear)
                    clearAgentEditableModule(target);
            });
    // Either answer, Escape or a closed window ends the confirmation.
    // The guard lets go first: while the box is being destroyed it is no box any more.
    connect(box, &QObject::destroyed, this, [this] {
        m_confirmation = nullptr;
        m_confirmationTarget.reset();
        root().set<SidebarRootField::IsConfirmingAgentEditableClear>(false);
    });
    m_confirmation = box;
    box->open();
}

void AgentBriefModuleView::closeOutdatedConfirmation()
{
    if (m_confirmation && shownClearTarget() != m_confirmationTarget)
        root().set<SidebarRootField::IsConfirmingAgentEditableClear>(false);
}

void AgentBriefModuleView::clearAgentEditableModule(const ClearTarget &target)
{
    const AgentEditableModuleWriteResult result =
        store().agentEditableModules().clearShownAgentEditableModule(target.projectPath, target.revision);
    // Other refusals pass silently (a project or a brief that moved on since the question
    // was asked); demo mode's says why nothing changed. A failed save is the store's
    // state, which the card shows: in its body, or under its title while it is collapsed.
    if (result.error && result.error->kind == AgentEditableModuleWriteError::Kind::demoModeActive) {
        if (auto *body = qobject_cast<AgentBriefBody *>(card().body()))
            body->refusalLine()->showRefusal(result.error->description());
    }
}

} // namespace qm
