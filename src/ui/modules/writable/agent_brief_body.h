#pragma once

// The Agent Brief card's body: without a project only "No active project context.";
// otherwise, in this order, the repository-state prompt while the store asks for it,
// "Updated <time> by <writer>", the rendered brief, "Copy Agent Instructions" at the
// trailing edge and, when the brief has content writes, Recent Writes (the six newest),
// then the line of a write the file did not take ("Not saved: ..."), which stays until
// a later write succeeds, also when the write came while the card was collapsed.
// Parts are rebuilt only when what they draw changed.

#include "models/agent_editable_module_models.h"
#include "ui/modules/writable/agent_brief_model.h"
#include "ui/modules/project_card_body.h"

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace qm {

class AgentBriefApprovalPrompt;
class AgentBriefRendered;
class CardTextButton;
class CollapsibleSubheading;
class DesktopActions;
class EditRefusalLine;
class NotSavedLine;
class SidebarRootState;
class ViewObservation;

class AgentBriefBody : public ProjectCardBody {
    Q_OBJECT
public:
    AgentBriefBody(SidebarRootState &root, DesktopActions &actions, QWidget *parent = nullptr);

    AgentBriefApprovalPrompt *approvalPrompt() const { return m_prompt; }
    QWidget *metaLine() const { return m_meta; }
    QLabel *metaUpdated() const { return m_metaUpdated; }
    QLabel *metaWriter() const { return m_metaWriter; }
    AgentBriefRendered *rendered() const { return m_rendered; }
    CardTextButton *copyInstructionsButton() const { return m_copy; }
    // Null without content writes.
    CollapsibleSubheading *recentWrites() const { return m_recentWrites; }
    EditRefusalLine *refusalLine() const { return m_refusal; }
    NotSavedLine *notSavedLine() const { return m_notSaved; }
    ViewObservation *observation() const { return m_observation; }

private:
    void refresh();
    void refreshMeta(const std::optional<AgentEditableModuleRecord> &record);
    void refreshRecentWrites();

    DesktopActions &m_actions;
    AgentBriefApprovalPrompt *m_prompt;
    QWidget *m_meta;
    QLabel *m_metaUpdated;
    QLabel *m_metaWriter;
    AgentBriefRendered *m_rendered;
    std::optional<QString> m_renderedContent;
    CardTextButton *m_copy;
    QWidget *m_recentWritesBlock;
    CollapsibleSubheading *m_recentWrites = nullptr;
    QList<AgentEditableModuleAuditEntry> m_shownWrites;
    EditRefusalLine *m_refusal;
    NotSavedLine *m_notSaved;
    ViewObservation *m_observation;
};

} // namespace qm
