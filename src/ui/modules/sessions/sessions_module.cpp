/*
 * Builds the card's widgets once and refills them whenever the observed state changes. A change in
 * the store, theme, ticker or panel runs SessionsBody::refresh(), which gathers the inputs,
 * derives a new model, copies it into the labels and the row painter, and measures the box last.
 * The pane list is painted from the model's rows, while the other parts are ordinary labels that
 * are shown or hidden. SessionsModuleView observes the store separately for the header's subtitle,
 * so that text does not depend on a body having been built.
 */
#include "ui/modules/sessions/sessions_module.h"

#include "store/agent_context_state.h"
#include "store/global_activity_state.h"
#include "store/sidebar_store.h"
#include "store/tmux_project_state.h"
#include "ui/kit/agent_colors.h"
#include "ui/kit/layout_extent.h"
#include "ui/kit/relative_time_ticker.h"
#include "ui/kit/resizable_sidebar_module_content.h"
#include "ui/kit/sidebar_button_style.h"
#include "ui/kit/sidebar_empty_text.h"
#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_hairline.h"
#include "ui/kit/sidebar_row_list_view.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/sidebar_symbol_view.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/sessions/session_pane_row_painter.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/sidebar_module_heights.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace qm {

namespace {

std::optional<QString> sessionID(const std::optional<AgentTranscriptSummary> &summary)
{
    return summary ? std::optional<QString>(summary->sessionID) : std::nullopt;
}

// The elide mode decides which part of a long text survives: callers pass the left mode for a
// path, to keep its last folders, and the middle mode for ids and the pin text, to keep both ends.
SingleLineLabel *oneLine(const SidebarFontStyle &font, const ThemeManager &theme, QWidget *parent,
                         Qt::TextElideMode mode = Qt::ElideRight)
{
    auto *label = new SingleLineLabel(parent);
    label->setElideMode(mode);
    setSidebarFont(label, font, theme);
    return label;
}

} // namespace

// Gathers everything the model needs in one place. SessionsBody's constructor lists the same store
// fields for observation; a field read here but left out there would not bring a refresh when it
// changes.
SessionsInputs sessionsInputs(const SidebarRootState &root)
{
    const SidebarStore &store = root.store();
    const TmuxProjectState &tmux = store.tmuxProject();
    const AgentContextState &agents = store.agentContext();
    SessionsInputs inputs;
    inputs.panes = tmux.tmuxSessionPanes;
    inputs.focusedPane = tmux.tmuxFocusedPane;
    inputs.pinnedPaneID = tmux.tmuxPinnedPaneID;
    inputs.summaries = store.globalActivity().globalSessionFocusSummaries;
    inputs.claudeSessionID = sessionID(agents.claudeTranscriptSummary);
    inputs.codexSessionID = sessionID(agents.codexTranscriptSummary);
    inputs.openCodeSessionID = sessionID(agents.openCodeTranscriptSummary);
    return inputs;
}

// --- SessionsBody ---

SessionsBody::SessionsBody(SidebarRootState &root, const QString &heightKey, std::function<Date()> now,
                           QWidget *parent)
    : QWidget(parent), m_root(root), m_heightKey(heightKey), m_now(std::move(now))
{
    setObjectName(QStringLiteral("sessionsBody"));
    const ThemeManager &theme = root.theme();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // Made without a parent, since it is handed to the resizable box further down.
    // refreshMetrics() reaches its layout again through the box and casts it to a QBoxLayout, so
    // the layout set here must remain one.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("sessionsContent"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->setAlignment(Qt::AlignTop);

    // The focused pane: its agent, its label and its folder.
    m_focused = new QWidget(content);
    m_focused->setObjectName(QStringLiteral("sessionsFocusedPane"));
    auto *focused = new QVBoxLayout(m_focused);
    focused->setContentsMargins(0, 0, 0, 0);
    focused->setSpacing(2);
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    // Kept in a plain QWidget pointer that refreshFocused() casts back without a check, so the
    // object stored there must be a SidebarSymbolView.
    auto *icon = new SidebarSymbolView(QSize(10, 10), 9, m_focused);
    m_focusedIcon = icon;
    m_focusedLabel = oneLine(SidebarFontStyle::display(10, QFont::Medium), theme, m_focused);
    m_focusedPane = oneLine(SidebarFontStyle::mono(9, QFont::Medium), theme, m_focused);
    m_focusedPane->setObjectName(QStringLiteral("sessionsFocusedPaneLabel"));
    setSidebarTextColor(m_focusedPane, ThemeColor{ThemeColorRole::text3, 1}, theme);
    header->addWidget(icon, 0, Qt::AlignVCenter);
    // The agent's name takes the spare width, which pushes the pane's label to the right edge.
    header->addWidget(m_focusedLabel, 1);
    header->addSpacing(4);
    header->addWidget(m_focusedPane, 0);
    focused->addLayout(header);
    m_focusedPath = oneLine(SidebarFontStyle::mono(9), theme, m_focused, Qt::ElideLeft);
    m_focusedPath->setObjectName(QStringLiteral("sessionsFocusedPath"));
    setSidebarTextColor(m_focusedPath, ThemeColor{ThemeColorRole::text3, 1}, theme);
    focused->addWidget(m_focusedPath);
    layout->addWidget(m_focused);

    m_noPane = new QLabel(noActiveTmuxPaneText, content);
    m_noPane->setObjectName(QStringLiteral("sessionsNoPane"));
    setSidebarFont(m_noPane, sidebarEmptyTextFont(), theme);
    setSidebarTextColor(m_noPane, ThemeColor{ThemeColorRole::text3, 1}, theme);
    layout->addWidget(m_noPane);

    // The agents' sessions of the focused project.
    layout->addWidget(new SidebarHairline(theme, content));
    // The order must be that of SessionsModel::agents, because refresh() fills these lines by
    // index. Label and value are appended together in each pass, so one index finds both widgets
    // of a line.
    for (const char *name : {"Claude", "Codex", "OpenCode"}) {
        auto *line = new QWidget(content);
        line->setObjectName(QStringLiteral("sessionsAgent:") + QLatin1String(name));
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        SingleLineLabel *label = oneLine(SidebarFontStyle::mono(9, QFont::Medium), theme, line);
        label->setText(QLatin1String(name));
        label->setFixedWidth(62);
        SingleLineLabel *value = oneLine(SidebarFontStyle::mono(10), theme, line, Qt::ElideMiddle);
        value->setObjectName(QStringLiteral("sessionsAgentValue"));
        setSidebarTextColor(value, ThemeColor{ThemeColorRole::text2, 1}, theme);
        row->addWidget(label);
        row->addWidget(value, 1);
        m_agentLabels.append(label);
        m_agentValues.append(value);
        layout->addWidget(line);
    }

    // The pinned pane and the way back to following the focus.
    m_pinRow = new QWidget(content);
    m_pinRow->setObjectName(QStringLiteral("sessionsPinRow"));
    auto *pin = new QHBoxLayout(m_pinRow);
    pin->setContentsMargins(0, 0, 0, 0);
    pin->setSpacing(6);
    SingleLineLabel *context = oneLine(SidebarFontStyle::mono(9, QFont::Medium), theme, m_pinRow);
    context->setText(QStringLiteral("Context"));
    context->setFixedWidth(48);
    setSidebarTextColor(context, ThemeColor{ThemeColorRole::text3, 1}, theme);
    m_pinText = oneLine(SidebarFontStyle::mono(10, QFont::Medium), theme, m_pinRow, Qt::ElideMiddle);
    m_pinText->setObjectName(QStringLiteral("sessionsPinnedTo"));
    setSidebarTextColor(m_pinText, ThemeColor{ThemeColorRole::green, 1}, theme);
    m_followFocus = new QPushButton(QStringLiteral("Follow Focus"), m_pinRow);
    m_followFocus->setObjectName(QStringLiteral("sessionsFollowFocus"));
    m_followFocus->setAccessibleName(QStringLiteral("Follow Focus"));
    SidebarButtonStyle::apply(m_followFocus);
    setSidebarFont(m_followFocus, SidebarFontStyle::mono(9, QFont::Medium), theme);
    setSidebarTextColor(m_followFocus, ThemeColor{ThemeColorRole::text1, 1}, theme);
    // The click changes just the store. The row itself is hidden by refresh(), once the model has
    // no pinned text.
    connect(m_followFocus, &QAbstractButton::clicked, this, [this] { m_root.store().clearTmuxPinnedPane(); });
    pin->addWidget(context);
    pin->addWidget(m_pinText, 1);
    pin->addSpacing(4);
    pin->addWidget(m_followFocus);
    layout->addWidget(m_pinRow);

    m_listRule = new SidebarHairline(theme, content);
    layout->addWidget(m_listRule);
    // The raw pointer has to be taken before the move, which leaves `painter` empty. From then on
    // the list view holds the painter, and m_painter may be used only as long as that view keeps
    // it.
    auto painter = std::make_unique<SessionPaneRowPainter>();
    m_painter = painter.get();
    m_panes = new SidebarRowListView(std::move(painter), theme, content);
    m_panes->setObjectName(QStringLiteral("sessionPaneList"));
    m_panes->setAccessibleName(QStringLiteral("Panes"));
    // The rows take no clicks: the card's box gets the pointer and the wheel.
    m_panes->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_panes);

    // The callback writes the height under the same key that refreshMetrics() reads. It copies the
    // key, as the constructor's argument may be gone by the time it runs, but refers to the store
    // itself, which therefore has to outlive the box.
    SidebarStore &store = root.store();
    m_box = new ResizableSidebarModuleContent(
        ResizableModuleBodyMetrics{}, content,
        [&store, heightKey](double height) { store.setModuleHeight(height, heightKey); }, nullptr, theme, this);
    m_box->setObjectName(QStringLiteral("sessionsBox"));
    outer->addWidget(m_box);

    // This has to come last in the constructor: refreshNow() runs refresh(), which uses the
    // widgets, the painter and the box created above. The height fields are observed because the
    // metrics depend on the saved height, and the ticker because the "focused ... ago" texts grow
    // old without any change in the store.
    m_observation = new ViewObservation(this, [this] { refresh(); });
    m_observation
        ->store(store, {SidebarStoreField::TmuxSessionPanes, SidebarStoreField::TmuxFocusedPane,
                        SidebarStoreField::TmuxPinnedPaneID, SidebarStoreField::GlobalSessionFocusSummaries,
                        SidebarStoreField::ClaudeTranscriptSummary, SidebarStoreField::CodexTranscriptSummary,
                        SidebarStoreField::OpenCodeTranscriptSummary, SidebarStoreField::ModuleHeightsByID,
                        SidebarStoreField::UserAdjustedModuleHeightIDs})
        .theme(theme)
        .ticks(root.relativeTimeTicker())
        .signal(&root.panelController(), &SidebarPanelController::windowPlacementChanged)
        .signal(&root.panelController(), &SidebarPanelController::sidebarEdgeChanged);
    m_observation->refreshNow();
}

// The order matters: the model comes first, then the widgets and the painter's rows, and the
// metrics last, since they measure what the earlier steps have set. An empty `m_now` means the
// real clock.
void SessionsBody::refresh()
{
    const Date now = m_now ? m_now() : Date::now();
    m_model = sessionsModel(sessionsInputs(m_root), now);
    // The request is made anew by each refresh that still has a focus line counting seconds; a
    // refresh without one does not ask.
    if (m_model.countsSeconds)
        m_root.relativeTimeTicker().hurry(this);
    const ThemeDefinition &theme = m_root.theme().current();

    refreshFocused();
    // The names' column is as wide as the widest name, never narrower than 62.
    double namesWidth = 62;
    // The width is rounded up so that a fraction of a pixel does not elide the widest name: 70.3
    // gives 71 for all the labels, while a widest name of 48 leaves them at 62. One shared width
    // keeps the values aligned in a column, and measuring on every refresh follows a change of
    // font.
    for (const SingleLineLabel *label : std::as_const(m_agentLabels))
        namesWidth = std::max(namesWidth, QFontMetricsF(label->textFont()).horizontalAdvance(label->text()));
    for (SingleLineLabel *label : std::as_const(m_agentLabels))
        label->setFixedWidth(int(std::ceil(namesWidth)));
    // Bounded by both lists, so a model with more or fewer agents than there are lines cannot run
    // past either end.
    for (qsizetype index = 0; index < m_model.agents.size() && index < m_agentValues.size(); ++index) {
        const SessionAgentLineModel &agent = m_model.agents[index];
        m_agentLabels[index]->setColor(agentBrandColor(agent.binary, theme));
        m_agentValues[index]->setText(agent.value);
    }
    m_pinRow->setVisible(m_model.pinnedText.has_value());
    m_pinText->setText(m_model.pinnedText.value_or(QString()));

    // The rule and the list appear together. Their visibility must be settled before
    // refreshMetrics(), which asks whether the list is visible to decide what to measure.
    const bool hasPanes = !m_model.rows.isEmpty();
    m_listRule->setVisible(hasPanes);
    m_panes->setVisible(hasPanes);
    // The painter needs its rows first, because listRows() derives the view's rows from them.
    // rowHeight() and paintRow() are later asked by row index, so the two lists must describe the
    // same panes.
    m_painter->setRows(m_model.rows);
    m_panes->setRows(m_painter->listRows());
    refreshMetrics();
}

// Shows either the focused pane's block or the "no pane" label, never both. Without a focused pane
// it returns early, and the hidden block keeps its old texts until a pane is focused again.
void SessionsBody::refreshFocused()
{
    m_focused->setVisible(m_model.focused.has_value());
    m_noPane->setVisible(!m_model.focused);
    if (!m_model.focused)
        return;
    const SessionsModel::Focused &focused = *m_model.focused;
    const QColor brand = agentBrandColor(focused.binary, m_root.theme().current());
    static_cast<SidebarSymbolView *>(m_focusedIcon)->setSymbol(focused.symbol, brand);
    m_focusedLabel->setText(focused.label);
    m_focusedLabel->setColor(brand);
    m_focusedPane->setText(focused.paneLabel);
    m_focusedPath->setText(focused.path);
}

// Works out how tall the box opens and passes it on with the limits and the saved height. For
// example, an extent of 180.2 up to the list, the spacing of 6 and two rows of 50 add up to 286.2,
// so the default is 287. Without panes the same extent stays at 180.2 and the floor of 220
// applies.
void SessionsBody::refreshMetrics()
{
    ResizableModuleContentOptions options;
    // The box opens on the focused pane, the agents' sessions and the first two panes
    // whole, however tall the fonts set them.
    const auto &layout = *static_cast<const QBoxLayout *>(m_box->content()->layout());
    const int width = m_box->width();
    // isVisibleTo() tells whether the list would show if the content did. isVisible() would be
    // false until the window is on screen, and the first measurement would then leave out the
    // panes.
    const bool listed = m_panes->isVisibleTo(m_box->content());
    double shown = layoutExtent(layout, listed ? m_listRule : nullptr, width);
    if (listed) {
        // The rows are added by hand because the list counts with two of its rows here, not with
        // its full height. The spacing is the gap that the layout puts between the rule and the
        // list.
        shown += layout.spacing();
        // With a single pane just that row is added. The heights come from the painter at the
        // box's current width, so its rows must be set by now.
        for (int row = 0; row < std::min<qsizetype>(2, m_panes->rowCount()); ++row)
            shown += m_painter->rowHeight(row, width);
    }
    options.defaultHeight = std::max(220.0, std::ceil(shown));
    options.minHeight = 120;
    // Asked for on each call instead of being stored, so the limit is current whenever the metrics
    // are measured.
    options.maxHeight = m_root.maxTallModuleHeight();
    options.showsIndicators = true;
    options.usesScrollContainer = true;
    options.contentHeightBuffer = 0;
    m_box->setMetrics(resizableModuleBodyMetrics(options, m_root.store().moduleHeight(m_heightKey)));
}

// A show or a resize needs new metrics but no new model, so it skips refresh(). A change of the
// sidebar's environment goes through the observation instead, whose callback runs the whole
// refresh, metrics included. The event is passed on to QWidget in either case, which keeps the
// usual handling.
bool SessionsBody::event(QEvent *event)
{
    // What the box opens on is measured again at the width and in the fonts it shows with.
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
        refreshMetrics();
    if (event->type() == SidebarEnvironment::changeEventType())
        m_observation->schedule();
    return QWidget::event(event);
}

// --- SessionsModuleView ---

SessionsModuleView::SessionsModuleView(const SidebarModuleContext &context, std::function<Date()> now)
    : SidebarModuleView(context), m_now(std::move(now))
{
    // The subtitle stays current while the card is collapsed too.
    auto *observation = new ViewObservation(this, [this] {
        // Read straight from the store, not from the body's model, since the body may not have
        // been built. Both use sessionsSubtitle(), so they agree on the text.
        const TmuxProjectState &tmux = store().tmuxProject();
        card().setSubtitle(sessionsSubtitle(tmux.tmuxSessionPanes.size(), tmux.tmuxFocusedPane));
    });
    // These are the two fields the subtitle is made from; if sessionsSubtitle() comes to depend on
    // another one, it has to be added here.
    observation->store(store(), {SidebarStoreField::TmuxSessionPanes, SidebarStoreField::TmuxFocusedPane});
    observation->refreshNow();
}

// The saved height is filed under the context's key or, without one, under the module's raw value.
// `m_now` is copied, not moved, so a body built later gets the same clock. The body has no parent
// yet when it is returned.
QWidget *SessionsModuleView::buildBody()
{
    return new SessionsBody(root(), heightKey().value_or(rawValue(module())), m_now);
}

} // namespace qm
