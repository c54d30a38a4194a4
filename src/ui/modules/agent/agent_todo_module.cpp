#include "ui/modules/agent/agent_todo_module.h"

#include "store/agent_context_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/magnitude_bar.h"
#include "ui/kit/resizable_sidebar_module_content.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_row_list_view.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/view_observation.h"
#include "ui/kit/wrapped_label.h"
#include "ui/modules/agent/agent_todo_row_painter.h"
#include "ui/sidebar/sidebar_module_heights.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

const SidebarStoreFields kTodoFields{SidebarStoreField::AgentTodoItems, SidebarStoreField::AgentTodoStatusText};

// Creates the label without text; refresh fills it in.
SingleLineLabel *fixedLabel(const QString &name, const SidebarFontStyle &font, ThemeColor color,
                            const ThemeManager &theme, QWidget *parent)
{
    auto *label = new SingleLineLabel(parent);
    label->setObjectName(name);
    setSidebarFont(label, font, theme);
    setSidebarTextColor(label, color, theme);
    return label;
}

} // namespace

AgentTodoBody::AgentTodoBody(SidebarRootState &root, const QString &heightKey, QWidget *parent)
    : QWidget(parent), m_root(root), m_heightKey(heightKey)
{
    setObjectName(QStringLiteral("agentTodoBody"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_emptyStatus = new WrappedLabel(this);
    m_emptyStatus->setObjectName(QStringLiteral("agentTodoEmptyStatus"));
    m_emptyStatus->setWordWrap(true);
    setSidebarFont(m_emptyStatus, SidebarFontStyle::display(11), root.theme());
    setSidebarTextColor(m_emptyStatus, ThemeColor{ThemeColorRole::text3}, root.theme());
    layout->addWidget(m_emptyStatus);

    auto *observation = new ViewObservation(this, [this] { refresh(); });
    observation->store(root.store(), kTodoFields).theme(root.theme());
    observation->refreshNow();
}

// Builds the progress line and list the first time there are rows, so until then the accessors for
// them return null. Later calls return at once and the widgets are reused.
void AgentTodoBody::ensureResizable()
{
    if (m_resizable)
        return;
    const ThemeManager &theme = m_root.theme();
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("agentTodoContent"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);

    auto *progress = new QWidget(m_content);
    progress->setObjectName(QStringLiteral("agentTodoProgress"));
    auto *line = new QHBoxLayout(progress);
    line->setContentsMargins(0, 0, 0, 2);
    line->setSpacing(7);
    m_bar = new MagnitudeBar(0, theme, progress);
    m_done = fixedLabel(QStringLiteral("agentTodoDoneCount"), SidebarFontStyle::mono(9, QFont::DemiBold),
                        {ThemeColorRole::text3}, theme, progress);
    m_suffix = fixedLabel(QStringLiteral("agentTodoProgressSuffix"), SidebarFontStyle::mono(9, QFont::DemiBold),
                          {ThemeColorRole::text3}, theme, progress);
    // Both texts keep their own width, and the bar with its stretch of 1 takes what is left.
    m_done->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_suffix->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    line->addWidget(m_bar, 1, Qt::AlignVCenter);
    // A nested layout without spacing, so that "1" and " of 3 done" read as one phrase; directly
    // in the outer line they would stand 7 apart.
    auto *text = new QHBoxLayout;
    text->setSpacing(0);
    text->addWidget(m_done);
    text->addWidget(m_suffix);
    line->addLayout(text);

    auto painter = std::make_unique<AgentTodoRowPainter>();
    // Taken before the list becomes the owner; refresh passes the rows through it.
    m_painter = painter.get();
    m_list = new SidebarRowListView(std::move(painter), theme, m_content);
    m_list->setObjectName(QStringLiteral("agentTodoRows"));
    m_list->setAccessibleName(QStringLiteral("Agent todo items"));
    m_statusLine = fixedLabel(QStringLiteral("agentTodoStatus"), SidebarFontStyle::mono(9, QFont::Medium),
                              {ThemeColorRole::text3}, theme, m_content);

    column->addWidget(progress);
    column->addWidget(m_list);
    column->addWidget(m_statusLine);
    column->addStretch(1);
    m_resizable = resizableModuleContent(m_root, m_heightKey,
                                         {.defaultHeight = defaultHeight, .minHeight = minHeight, .maxHeight = maxHeight},
                                         m_content);
    m_resizable->setParent(this);
    layout()->addWidget(m_resizable);
}

void AgentTodoBody::refresh()
{
    const AgentContextState &agent = m_root.store().agentContext();
    AgentTodoModel model = agentTodoModel(agent.agentTodoItems, agent.agentTodoStatusText);
    // Runs before the comparison, because a theme change can alter the line spacing without
    // altering the model.
    if (m_resizable)
        static_cast<QVBoxLayout *>(m_content->layout())->setSpacing(int(m_root.theme().settings().lineSpacing + 4));
    // m_drawn is needed for the first call: an empty list with an empty status equals the default
    // model and would otherwise be skipped.
    if (m_drawn && model == m_model)
        return;
    m_drawn = true;
    m_model = std::move(model);
    m_emptyStatus->setText(m_model.statusText);
    m_emptyStatus->setAccessibleName(m_model.statusText);
    m_emptyStatus->setVisible(m_model.rows.isEmpty());
    // An emptied list hides the frame and leaves the old rows in it; the next list with items
    // overwrites them before the frame is shown.
    if (m_model.rows.isEmpty()) {
        if (m_resizable)
            m_resizable->hide();
        return;
    }
    ensureResizable();
    // Repeated, since ensureResizable may only now have created the layout that the check above
    // found missing.
    static_cast<QVBoxLayout *>(m_content->layout())->setSpacing(int(m_root.theme().settings().lineSpacing + 4));
    m_bar->setFraction(m_model.fraction());
    m_done->setText(QString::number(m_model.done));
    // Green from the first completed item on.
    setSidebarTextColor(m_done, ThemeColor{m_model.done >= 1 ? ThemeColorRole::green : ThemeColorRole::text3},
                        m_root.theme());
    m_suffix->setText(m_model.progressSuffix());
    // The parent is the progress widget, which is thus named as a whole, such as "1 of 3 done".
    m_done->parentWidget()->setAccessibleName(QString::number(m_model.done) + m_model.progressSuffix());
    QList<SidebarRowListView::Row> rows;
    rows.reserve(m_model.rows.size());
    for (const AgentTodoRow &row : std::as_const(m_model.rows))
        rows.append({row.id, row.completed ? row.text + QStringLiteral(", completed") : row.text, QString()});
    // Painter first, then list, since the list's row numbers index the painter's entries.
    m_painter->setRows(m_model.rows);
    m_list->setRows(rows);
    m_statusLine->setText(m_model.statusText);
    m_resizable->show();
}

AgentTodoModuleView::AgentTodoModuleView(const SidebarModuleContext &context) : SidebarModuleView(context)
{
    auto *observation = new ViewObservation(this, [this] {
        // Only the subtitle is used, so the status text is left empty and its field is not
        // observed.
        card().setSubtitle(agentTodoModel(store().agentContext().agentTodoItems, QString()).subtitle);
    });
    observation->store(store(), {SidebarStoreField::AgentTodoItems});
    observation->refreshNow();
}

QWidget *AgentTodoModuleView::buildBody()
{
    return new AgentTodoBody(root(), heightKey().value_or(rawValue(module())));
}

} // namespace qm
