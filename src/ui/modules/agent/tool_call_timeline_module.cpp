/*
 * Keeps the card in step with the store: a change of the timeline runs refresh, which rebuilds the
 * row texts and chart, hands them to the painter and the list, and then measures the box again.
 * The chart and list are created on the first non-empty timeline and afterwards only hidden or
 * shown, with a status label in their place while there are no calls. The painter holds the
 * displayed entries, and both the height measurement and clicks read them from there. The module
 * view watches the timeline separately for the subtitle.
 */
#include "ui/modules/agent/tool_call_timeline_module.h"

#include "agents/agent_module_texts.h"
#include "base/icu_date_text.h"
#include "store/agent_context_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/layout_extent.h"
#include "ui/kit/resizable_sidebar_module_content.h"
#include "ui/kit/sidebar_empty_text.h"
#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_row_list_view.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/view_observation.h"
#include "ui/kit/wrapped_label.h"
#include "ui/modules/agent/tool_call_chart_view.h"
#include "ui/modules/agent/tool_call_row_painter.h"
#include "ui/modules/agent/tool_call_timeline_model.h"
#include "ui/sidebar/sidebar_module_heights.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace qm {

namespace {

QLabel *statusTextLabel(const ThemeManager &theme, QWidget *parent)
{
    auto *label = new WrappedLabel(parent);
    label->setObjectName(QStringLiteral("toolCallTimelineStatus"));
    label->setWordWrap(true);
    setSidebarFont(label, sidebarEmptyTextFont(), theme);
    setSidebarTextColor(label, ThemeColor{ThemeColorRole::text3}, theme);
    return label;
}

QString rowText(const ToolCallTimelineEntry &entry, const QString &time)
{
    // The row's text form, such as "Read, ok, notes.txt, 10:15". An empty detail is left out so
    // that no doubled comma appears; the other parts are added even when empty.
    QStringList parts{entry.toolName, toolCallStatusBadge(entry.status)};
    if (!entry.detail.isEmpty())
        parts.append(entry.detail);
    parts.append(time);
    return parts.join(QStringLiteral(", "));
}

} // namespace

ToolCallTimelineBody::ToolCallTimelineBody(SidebarRootState &root, const QString &heightKey, QWidget *parent)
    : QWidget(parent), m_root(root), m_heightKey(heightKey)
{
    setObjectName(QStringLiteral("toolCallTimelineBody"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_status = statusTextLabel(root.theme(), this);
    layout->addWidget(m_status);

    // This one is given no store field or theme to watch here; it is scheduled from event() and
    // only measures, without rebuilding the rows.
    m_heightObservation = new ViewObservation(this, [this] { updateMetrics(); });
    auto *observation = new ViewObservation(this, [this] { refresh(); });
    observation->store(root.store(), {SidebarStoreField::ToolCallTimeline, SidebarStoreField::ToolCallTimelineStatusText})
        .theme(root.theme());
    // The first fill. It comes last because refresh uses the status label, and may add the box to
    // the layout set up above.
    observation->refreshNow();
}

bool ToolCallTimelineBody::event(QEvent *event)
{
    // The card's own text size changed: what the box opens on is measured again once
    // every row and bar below has its new font, as a card built at that size would be.
    if (event->type() == SidebarEnvironment::changeEventType())
        m_heightObservation->schedule();
    return QWidget::event(event);
}

void ToolCallTimelineBody::ensureResizable()
{
    // Built once. The later refreshes reuse the same widgets.
    if (m_resizable)
        return;
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("toolCallTimelineContent"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    m_chart = new ToolCallChartView(m_root.theme(), m_content);
    auto painter = std::make_unique<ToolCallRowPainter>();
    // The list takes ownership of the painter in the next statement, so this raw pointer is taken
    // before the move and is valid only while the list keeps the painter.
    m_painter = painter.get();
    m_list = new SidebarRowListView(std::move(painter), m_root.theme(), m_content);
    m_list->setObjectName(QStringLiteral("toolCallTimelineRows"));
    m_list->setAccessibleName(QStringLiteral("Tool calls"));
    connect(m_list, &SidebarRowListView::rowClicked, this, &ToolCallTimelineBody::open);
    column->addWidget(m_chart);
    column->addWidget(m_list);
    column->addStretch(1);
    // The height callback in options() reads m_content, m_chart and m_painter, so all three are
    // set before it is handed over. m_resizable is still null at this point, which the callback
    // allows for.
    m_resizable = resizableModuleContent(m_root, m_heightKey, options(), m_content);
    m_resizable->setParent(this);
    layout()->addWidget(m_resizable);
}

QString ToolCallTimelineBody::timeText(Date date)
{
    // Formatting is the costly part of a row; a call keeps its time.
    const auto found = m_times.constFind(date.referenceSeconds());
    if (found != m_times.cend())
        return *found;
    const QString text = IcuDateText::shortTime(date);
    m_times.insert(date.referenceSeconds(), text);
    return text;
}

void ToolCallTimelineBody::refresh()
{
    const AgentContextState &agent = m_root.store().agentContext();
    const QList<ToolCallTimelineEntry> &entries = agent.toolCallTimeline;
    // Set even while calls are shown and the label is hidden, so the text is already current when
    // the timeline empties.
    m_status->setText(agent.toolCallTimelineStatusText);
    m_status->setAccessibleName(agent.toolCallTimelineStatusText);
    m_status->setVisible(entries.isEmpty());
    if (entries.isEmpty()) {
        if (m_resizable)
            m_resizable->hide();
        return;
    }
    ensureResizable();
    // The same line spacing plus 4 that the painter leaves between rows, here between chart and
    // list, cut to a whole number because layouts take integers.
    static_cast<QVBoxLayout *>(m_content->layout())->setSpacing(int(m_root.theme().settings().lineSpacing + 4));
    m_chart->setChart(toolCallChart(entries));

    // Collects the times of the present calls only. Replacing m_times with it after the loop drops
    // those of calls that have left the timeline, so the cache can't grow without end.
    QHash<double, QString> kept;
    QStringList times;
    QList<SidebarRowListView::Row> rows;
    times.reserve(entries.size());
    rows.reserve(entries.size());
    for (const ToolCallTimelineEntry &entry : entries) {
        const QString time = timeText(entry.timestamp);
        kept.insert(entry.timestamp.referenceSeconds(), time);
        times.append(time);
        rows.append({entry.id(), rowText(entry, time), QString()});
    }
    m_times = std::move(kept);
    // The painter gets its entries before the list gets its rows, so that heights asked for by the
    // list belong to the new calls.
    m_painter->setEntries(entries, std::move(times));
    m_list->setRows(rows);
    // Comes after the chart and entries are set, since the height the box opens on is computed
    // from both.
    updateMetrics();
    m_resizable->show();
}

void ToolCallTimelineBody::updateMetrics()
{
    // There is no box to measure until the first call has arrived.
    if (m_resizable)
        m_resizable->setMetrics(resizableModuleBodyMetrics(options(), m_root.store().moduleHeight(m_heightKey)));
}

ResizableModuleContentOptions ToolCallTimelineBody::options()
{
    ResizableModuleContentOptions options{.defaultHeight = defaultHeight, .minHeight = minHeight, .maxHeight = maxHeight};
    // The box opens on the chart and the first three calls whole, however tall the fonts
    // set them.
    options.shownContentHeight = [this] {
        const auto &column = *static_cast<const QBoxLayout *>(m_content->layout());
        const int width = m_resizable ? m_resizable->width() : m_content->width();
        // isVisibleTo ignores whether the box itself is hidden, so the chart counts even before
        // the box is shown. A chart of 60, a spacing of 8 and three rows of 41 give 60 + 8 + 123 =
        // 191. With exactly three calls the last row has no gap, so a gap of 8 makes it 183.
        double shown = m_chart->isVisibleTo(m_content) ? layoutExtent(column, m_chart, width) + column.spacing() : 0;
        for (int row = 0; row < std::min<qsizetype>(shownRows, m_painter->entries().size()); ++row)
            shown += m_painter->rowHeight(row, width);
        return shown;
    };
    return options;
}

void ToolCallTimelineBody::open(int row)
{
    const QList<ToolCallTimelineEntry> &entries = m_painter->entries();
    // Guards the lookup against an index that doesn't fit the current entries.
    if (row < 0 || row >= entries.size())
        return;
    // The painter's entries were set together with the list's rows, so the row index picks the
    // call that was drawn there.
    m_root.set<SidebarRootField::ActiveInspector>(InspectorItem::toolCall(entries[row]));
}

ToolCallTimelineModuleView::ToolCallTimelineModuleView(const SidebarModuleContext &context)
    : SidebarModuleView(context)
{
    auto *observation = new ViewObservation(this, [this] {
        card().setSubtitle(toolCallTimelineSubtitle(store().agentContext().toolCallTimeline.size()));
    });
    observation->store(store(), {SidebarStoreField::ToolCallTimeline});
    // Sets the subtitle at once, without waiting for the timeline to change; an empty timeline
    // reads "0 events".
    observation->refreshNow();
}

QWidget *ToolCallTimelineModuleView::buildBody()
{
    // A card without a height key of its own stores its height under the module's raw value.
    return new ToolCallTimelineBody(root(), heightKey().value_or(rawValue(module())));
}

} // namespace qm
