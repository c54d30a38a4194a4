/*
 * Builds the skills card: a status text alone when there are no skills, otherwise a painted row
 * list with the status under it, all inside a resizable frame. A store or theme change runs
 * refresh, which caps the list, hands the entries to the painter and the matching rows to the list
 * view. The painter's copy is then what clicks and menus look rows up in. The module view keeps
 * the header count through an observation of its own.
 */
#include "ui/modules/agent/agent_skills_module.h"

#include "models/viewer_content.h"
#include "platform/gui/desktop_actions.h"
#include "store/agent_context_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/context_menu.h"
#include "ui/kit/resizable_sidebar_module_content.h"
#include "ui/kit/sidebar_empty_text.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_row_list_view.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/view_observation.h"
#include "ui/kit/wrapped_label.h"
#include "ui/modules/agent/agent_skill_row_painter.h"
#include "ui/modules/agent/agent_skills_model.h"
#include "ui/modules/open_failure_line.h"
#include "ui/sidebar/sidebar_module_heights.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

namespace qm {

AgentSkillsBody::AgentSkillsBody(SidebarRootState &root, ModuleCardServices services, const QString &heightKey,
                                 QWidget *parent)
    : QWidget(parent), m_root(root), m_services(std::move(services))
{
    setObjectName(QStringLiteral("agentSkillsBody"));
    const ThemeManager &theme = root.theme();
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("agentSkillsContent"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);

    m_emptyStatus = new WrappedLabel(m_content);
    m_emptyStatus->setObjectName(QStringLiteral("agentSkillsEmptyStatus"));
    m_emptyStatus->setWordWrap(true);
    setSidebarFont(m_emptyStatus, sidebarEmptyTextFont(), theme);
    setSidebarTextColor(m_emptyStatus, ThemeColor{ThemeColorRole::text3}, theme);

    auto painter = std::make_unique<AgentSkillRowPainter>();
    // Taken before the move: the list owns the painter from then on, and m_painter is valid only
    // while the list lives.
    m_painter = painter.get();
    m_list = new SidebarRowListView(std::move(painter), theme, m_content);
    m_list->setObjectName(QStringLiteral("agentSkillsRows"));
    m_list->setAccessibleName(QStringLiteral("Agent skills"));
    connect(m_list, &SidebarRowListView::rowClicked, this, &AgentSkillsBody::open);
    // A menu stays with the project it was opened on.
    m_menus = new RowContextMenus(*this);
    m_menus->changes().store(root.store(), SidebarRootState::projectPathFields());
    connect(m_list, &SidebarRowListView::rowMenuRequested, this, [this](int row, const QPoint &at) {
        m_menus->show(at, m_root.whileProjectInFocus(), [this, row](QMenu &menu) { fillMenu(menu, row); });
    });

    m_statusLine = new SingleLineLabel(m_content);
    m_statusLine->setObjectName(QStringLiteral("agentSkillsStatus"));
    setSidebarFont(m_statusLine, SidebarFontStyle::mono(9, QFont::Medium), theme);
    setSidebarTextColor(m_statusLine, ThemeColor{ThemeColorRole::text3}, theme);

    // Says why a skill's folder did not show in the file manager.
    m_openFailure = new OpenFailureLine(root, m_content);

    column->addWidget(m_emptyStatus);
    column->addWidget(m_list);
    column->addWidget(m_statusLine);
    column->addWidget(m_openFailure);
    column->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_resizable = resizableModuleContent(root, heightKey,
                                         {.defaultHeight = defaultHeight, .minHeight = minHeight, .maxHeight = maxHeight},
                                         m_content);
    layout->addWidget(m_resizable);

    auto *observation = new ViewObservation(this, [this] { refresh(); });
    observation->store(root.store(), {SidebarStoreField::AgentSkills, SidebarStoreField::AgentSkillsStatusText})
        .theme(theme);
    // Comes last, since refresh writes to the widgets created above.
    observation->refreshNow();
}

void AgentSkillsBody::refresh()
{
    const AgentContextState &agent = m_root.store().agentContext();
    // Done before the early return below, so a theme with another line spacing takes effect though
    // the skills are the same. The sum is cut to whole pixels: 4.5 + 3 gives 7.
    static_cast<QVBoxLayout *>(m_content->layout())->setSpacing(int(m_root.theme().settings().lineSpacing + 3));
    QList<AgentSkillEntry> skills = shownAgentSkills(agent.agentSkills);
    m_emptyStatus->setText(agent.agentSkillsStatusText);
    m_emptyStatus->setAccessibleName(agent.agentSkillsStatusText);
    m_statusLine->setText(agent.agentSkillsStatusText);
    // The same status text stands alone without skills and under the rows with them, so one of the
    // two labels is shown and the other hidden.
    m_emptyStatus->setVisible(skills.isEmpty());
    m_list->setVisible(!skills.isEmpty());
    m_statusLine->setVisible(!skills.isEmpty());
    // Unchanged skills keep their rows. The row count is compared too, so that painter and list
    // cannot stay out of step.
    if (skills == m_painter->skills() && m_list->rowCount() == skills.size())
        return;
    QList<SidebarRowListView::Row> rows;
    rows.reserve(skills.size());
    for (const AgentSkillEntry &entry : std::as_const(skills)) {
        rows.append({entry.id(), entry.source + QStringLiteral(", ") + entry.name +
                                     (entry.hasSkillFile ? QStringLiteral(", SKILL.md") : QString()),
                     QString()});
    }
    // The painter gets the skills before the list gets its rows, because the list's row numbers
    // index the painter's entries. The move gives up skills, so rows must be finished by now.
    m_painter->setSkills(std::move(skills));
    m_list->setRows(rows);
}

// Null for a row out of range. The pointer leads into the painter's list and holds only until
// refresh replaces it.
const AgentSkillEntry *AgentSkillsBody::skill(int row) const
{
    const QList<AgentSkillEntry> &skills = m_painter->skills();
    return row >= 0 && row < skills.size() ? &skills[row] : nullptr;
}

void AgentSkillsBody::open(int row)
{
    const AgentSkillEntry *entry = skill(row);
    if (!entry)
        return;
    // A skill with its SKILL.md does not fall back to the folder when no viewer is set; the click
    // then does nothing.
    if (entry->hasSkillFile) {
        if (m_services.showInViewer)
            m_services.showInViewer(ViewerContent::codeFile(agentSkillFilePath(*entry), entry->name));
    } else if (m_services.actions) {
        m_openFailure->reveal(*m_services.actions, entry->path);
    }
}

void AgentSkillsBody::fillMenu(QMenu &menu, int row)
{
    const AgentSkillEntry *entry = skill(row);
    if (!entry || !m_services.actions)
        return;
    DesktopActions *actions = m_services.actions;
    // Copied, so the menu acts on the folder it was opened for even if the rows change meanwhile.
    const QString path = entry->path;
    // The failure line may be gone by the time the action runs, hence the QPointer; actions is a
    // plain pointer and must outlive the menu.
    menu.addAction(QStringLiteral("Reveal in File Manager"), &menu,
                   [line = QPointer(m_openFailure), actions, path] {
                       if (line)
                           line->reveal(*actions, path);
                   });
    menu.addAction(QStringLiteral("Copy Path"), &menu, [actions, path] { actions->copyText(path); });
}

AgentSkillsModuleView::AgentSkillsModuleView(const SidebarModuleContext &context, ModuleCardServices services)
    : SidebarModuleView(context), m_services(std::move(services))
{
    auto *observation = new ViewObservation(this, [this] {
        // Caps the count like the list itself: 150 stored skills read "120 loaded".
        card().setSubtitle(agentSkillsSubtitle(std::min(store().agentContext().agentSkills.size(), agentSkillsShownLimit)));
    });
    observation->store(store(), {SidebarStoreField::AgentSkills});
    observation->refreshNow();
}

QWidget *AgentSkillsModuleView::buildBody()
{
    return new AgentSkillsBody(root(), m_services, heightKey().value_or(rawValue(module())));
}

} // namespace qm
