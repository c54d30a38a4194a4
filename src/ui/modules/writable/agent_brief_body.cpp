/*
 * Fills a project card with a prompt, a line on the last update, the rendered brief, a copy
 * button, recent writes and two message lines. The constructor builds the lasting widgets once and
 * registers the store fields and theme to observe; refresh then brings the widgets in line with
 * the store. Answers to the prompt go to the module store and are not applied to the widgets here.
 * The rendered brief and the list of writes are remembered from the last refresh, so they are
 * rebuilt only when their content differs.
 */
#include "ui/modules/writable/agent_brief_body.h"

#include "base/sidebar_display_texts.h"
#include "platform/gui/desktop_actions.h"
#include "store/sidebar_store.h"
#include "ui/kit/agent_colors.h"
#include "ui/kit/not_saved_line.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_hairline.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/writable/agent_brief_approval_prompt.h"
#include "ui/modules/writable/agent_brief_rendered.h"
#include "ui/modules/writable/agent_brief_write_row.h"
#include "ui/modules/card_text_button.h"
#include "ui/modules/writable/edit_refusal_line.h"
#include "ui/sidebar/collapsible_subheading.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"
#include "writable/agent_editable_module_store.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

// Parts are added to the stack in the order they appear, top to bottom, so moving a block here
// moves it on the card.
AgentBriefBody::AgentBriefBody(SidebarRootState &root, DesktopActions &actions, QWidget *parent)
    : ProjectCardBody(root, QStringLiteral("agentBriefBody"), parent), m_actions(actions)
{
    const ThemeManager &theme = root.theme();
    QWidget *column = content();
    QVBoxLayout *parts = stack();
    m_prompt = new AgentBriefApprovalPrompt(theme, column);
    parts->addWidget(m_prompt);
    AgentEditableModuleStore &modules = root.store().agentEditableModules();
    // Passing `this` as the context ends the connection with the body. The lambda only reports the
    // answer; the prompt's visibility follows from the store in refresh.
    connect(m_prompt, &AgentBriefApprovalPrompt::useLocalFiles, this,
            [&modules] { modules.answerRepoLocalStateApproval(ProjectLocalState::ApprovalStatus::approved); });
    connect(m_prompt, &AgentBriefApprovalPrompt::keepGlobal, this,
            [&modules] { modules.answerRepoLocalStateApproval(ProjectLocalState::ApprovalStatus::declined); });

    m_meta = new QWidget(column);
    m_meta->setObjectName(QStringLiteral("agentBriefMeta"));
    auto *metaRow = new QHBoxLayout(m_meta);
    metaRow->setContentsMargins(0, 0, 0, 0);
    metaRow->setSpacing(3);
    m_metaUpdated = new QLabel(m_meta);
    m_metaUpdated->setObjectName(QStringLiteral("agentBriefUpdated"));
    setSidebarFont(m_metaUpdated, SidebarFontStyle::mono(9), theme);
    setSidebarTextColor(m_metaUpdated, ThemeColor{ThemeColorRole::text3, 1}, theme);
    metaRow->addWidget(m_metaUpdated);
    m_metaWriter = new QLabel(m_meta);
    m_metaWriter->setObjectName(QStringLiteral("agentBriefWriter"));
    setSidebarFont(m_metaWriter, SidebarFontStyle::mono(9, QFont::Medium), theme);
    // No text colour is set here, because it depends on who wrote last; refreshMeta sets it.
    metaRow->addWidget(m_metaWriter);
    metaRow->addStretch(1);
    parts->addWidget(m_meta);

    m_rendered = new AgentBriefRendered(theme, column);
    parts->addWidget(m_rendered);

    auto *actionRow = new QHBoxLayout;
    actionRow->setSpacing(8);
    actionRow->addStretch(1);
    m_copy = new CardTextButton(AgentBrief::copyInstructionsTitle, QStringLiteral("copyAgentInstructions"), theme,
                                column);
    connect(m_copy, &QPushButton::clicked, this, [this] { m_actions.copyText(AgentBrief::agentInstructionsText()); });
    actionRow->addWidget(m_copy);
    parts->addLayout(actionRow);

    m_recentWritesBlock = new QWidget(column);
    m_recentWritesBlock->setObjectName(QStringLiteral("agentBriefRecentWritesBlock"));
    auto *writes = new QVBoxLayout(m_recentWritesBlock);
    writes->setContentsMargins(0, 0, 0, 0);
    writes->setSpacing(8);
    // The hairline is made once and stays, while the subheading below it is replaced when the
    // writes change.
    writes->addWidget(new SidebarHairline(theme, m_recentWritesBlock));
    parts->addWidget(m_recentWritesBlock);

    m_refusal = new EditRefusalLine(root, column);
    parts->addWidget(m_refusal);
    // Refusals reach their line directly by signal; refresh does not touch it.
    connect(&modules, &AgentEditableModuleStore::editRefused, m_refusal, &EditRefusalLine::showRefusal);
    m_notSaved = new NotSavedLine(theme, SidebarFontStyle::mono(9, QFont::Medium), column);
    parts->addWidget(m_notSaved);

    // These fields cover what refresh reads from the store. A value newly read there needs its
    // field added here, or a change to it alone would not be observed.
    SidebarStoreFields fields = SidebarRootState::projectPathFields();
    fields.insert(SidebarStoreField::AgentEditableModuleRecord);
    fields.insert(SidebarStoreField::AgentEditableModuleAuditEntries);
    fields.insert(SidebarStoreField::ShouldPromptForRepoLocalStateApproval);
    fields.insert(SidebarStoreField::AgentEditableModuleWriteError);
    m_observation = new ViewObservation(this, [this] { refresh(); });
    // The theme is observed too, because refreshMeta stores a resolved colour in a palette, which
    // would otherwise keep the old theme's shade.
    m_observation->store(root.store(), fields).theme(theme);
    // Comes last because refresh uses the widgets created above.
    m_observation->refreshNow();
}

void AgentBriefBody::refresh()
{
    // Returns before touching any widget, so they keep their last contents while no project is
    // shown.
    if (!showsProject())
        return;
    const SidebarStore &store = m_root.store();

    m_prompt->setVisible(store.shouldPromptForRepoLocalStateApproval());
    const std::optional<AgentEditableModuleRecord> &record = store.agentEditableModuleRecord();
    refreshMeta(record);
    // Parsing is cheap, but a long brief's lines are laid out again only when it changed.
    const QString content = record ? record->content : QString();
    // A missing record counts as empty content here, so a brief that disappears is cleared from
    // the view, and going from no record to an empty one parses nothing.
    if (m_renderedContent != content) {
        m_renderedContent = content;
        m_rendered->setBrief(parseAgentEditableModule(content));
    }
    refreshRecentWrites();
    m_notSaved->setReason(store.agentEditableModuleWriteError());
}

void AgentBriefBody::refreshMeta(const std::optional<AgentEditableModuleRecord> &record)
{
    // Without a record the whole row is hidden and its labels keep their old text unseen.
    m_meta->setVisible(record.has_value());
    if (!record)
        return;
    // The time text is worked out against the present moment and then stands until the next
    // refresh. The writer gets a separate label to have its own colour, and the row's spacing of 3
    // separates it from "by".
    m_metaUpdated->setText(QStringLiteral("Updated ") + absoluteTimestampText(record->updatedAt, Date::now())
                           + QStringLiteral(" by"));
    m_metaWriter->setText(AgentBrief::writerName(record->updatedBy.source));
    QPalette palette = m_metaWriter->palette();
    palette.setColor(QPalette::WindowText, agentSourceTextColor(record->updatedBy.source, m_root.theme().current()));
    m_metaWriter->setPalette(palette);
    // Set last, since it joins the two labels' new texts into one phrase for the row.
    m_meta->setAccessibleName(m_metaUpdated->text() + u' ' + m_metaWriter->text());
}

void AgentBriefBody::refreshRecentWrites()
{
    // Filtering comes before the limit, so entries that contentWrites leaves out do not use up
    // places in the list. With fewer entries than the limit, mid returns them all.
    const QList<AgentEditableModuleAuditEntry> writes =
        AgentBrief::contentWrites(m_root.store().agentEditableModuleAuditEntries()).mid(0, AgentBrief::shownWrites);
    m_recentWritesBlock->setVisible(!writes.isEmpty());
    // An unchanged list keeps its existing subheading, so refreshes caused by other fields do not
    // rebuild it.
    if (m_recentWrites && writes == m_shownWrites)
        return;
    m_shownWrites = writes;
    // The member is set to null before the old subheading is destroyed, so it does not dangle if
    // the method returns just below. Deleting the widget also takes it out of the block's layout.
    delete std::exchange(m_recentWrites, nullptr);
    if (writes.isEmpty())
        return;
    // The function that builds the list captures its own copy of the writes, so it does not depend
    // on m_shownWrites, which a later refresh may replace. The list is created without a parent
    // and handed to the subheading.
    m_recentWrites = new CollapsibleSubheading(
        m_root, AgentBrief::recentWritesTitle, AgentBrief::recentWritesKey, writes.size(),
        [this, writes]() -> QWidget * {
            auto *list = new QWidget;
            list->setObjectName(QStringLiteral("recentWritesList"));
            auto *rows = new QVBoxLayout(list);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(0);
            // One moment is taken for the whole list, so its rows measure time from the same
            // point.
            const Date now = Date::now();
            for (const AgentEditableModuleAuditEntry &entry : writes)
                rows->addWidget(new AgentBriefWriteRow(entry, now, m_root.theme(), list));
            return list;
        },
        m_recentWritesBlock);
    m_recentWrites->setObjectName(QStringLiteral("agentBriefRecentWrites"));
    m_recentWritesBlock->layout()->addWidget(m_recentWrites);
}

} // namespace qm
