/*
 * Builds the fixed widgets of a scrolling card once, then redraws them from the store and the
 * panel's choices. A ViewObservation watches those inputs and calls refresh(), which updates the
 * totals, the project rows and the recent commits, and measures the box last because its height
 * depends on what the earlier steps showed or hid. Choosing a range or clicking a row does not
 * redraw anything directly: it changes the root state or the store, and the observation turns that
 * into a refresh. Project rows, hairlines and the recent commits group are created on demand.
 */
#include "ui/modules/git_activity/git_activity_body.h"

#include "history/global_activity_hero_totals.h"
#include "store/global_activity_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/layout_extent.h"
#include "ui/kit/relative_time_ticker.h"
#include "ui/kit/resizable_sidebar_module_content.h"
#include "ui/kit/sidebar_empty_text.h"
#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_hairline.h"
#include "ui/kit/view_observation.h"
#include "ui/kit/wrapped_label.h"
#include "ui/modules/git_activity/git_activity_model.h"
#include "ui/modules/git_activity/global_activity_entry_list.h"
#include "ui/modules/git_activity/global_activity_hero.h"
#include "ui/modules/git_activity/global_project_controls.h"
#include "ui/modules/git_activity/global_project_row.h"
#include "ui/modules/git_activity/global_project_subheading.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/collapsible_subheading.h"
#include "ui/sidebar/sidebar_module_heights.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace qm {

const QString GitActivityBody::recentCommitsKey = QStringLiteral("globalGit.recentCommits");

namespace {

QLabel *textLine(const SidebarFontStyle &font, ThemeColorRole color, const ThemeManager &theme, QWidget *parent)
{
    auto *label = new WrappedLabel(parent);
    setSidebarFont(label, font, theme);
    setSidebarTextColor(label, ThemeColor{color, 1}, theme);
    return label;
}

} // namespace

// Keeps a reference to the root, which must outlive this body. The widgets are made first and the
// observation last, since the first refresh reads nearly every member set here.
GitActivityBody::GitActivityBody(SidebarRootState &root, const QString &heightKey, GitActivityCardServices services,
                                 QWidget *parent)
    : QWidget(parent), m_root(root), m_heightKey(heightKey), m_services(std::move(services))
{
    setObjectName(QStringLiteral("gitActivityBody"));
    const ThemeManager &theme = root.theme();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // Has no parent yet; it is handed to the box further down, which scrolls it.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("gitActivityContent"));
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 14, 0);
    m_layout->setSpacing(8);
    m_layout->setAlignment(Qt::AlignTop);

    m_hero = new GlobalActivityHeroPanel(theme, m_content);
    m_layout->addWidget(m_hero);
    m_strip = new GlobalActivityHeatStrip(theme, m_content);
    m_layout->addWidget(m_strip);
    m_status = textLine(SidebarFontStyle::display(10), ThemeColorRole::text3, theme, m_content);
    m_status->setObjectName(QStringLiteral("globalGitStatusText"));
    m_layout->addWidget(m_status);
    m_refreshing = new QLabel(QStringLiteral("Refreshing\u2026"), m_content);
    m_refreshing->setObjectName(QStringLiteral("globalGitRefreshing"));
    setSidebarFont(m_refreshing, SidebarFontStyle::mono(9, QFont::Medium), theme);
    setSidebarTextColor(m_refreshing, ThemeColor{ThemeColorRole::green, 1}, theme);
    m_layout->addWidget(m_refreshing);

    m_dateControls = new GlobalProjectDateControls(theme, m_content);
    connect(m_dateControls, &GlobalProjectDateControls::rangeClicked, this, &GitActivityBody::chooseRange);
    // A service left unset makes its click do nothing, here and for the share button, instead of
    // calling an empty function.
    connect(m_dateControls, &GlobalProjectDateControls::historyClicked, this, [this] {
        if (m_services.showHistory)
            m_services.showHistory();
    });
    connect(m_dateControls, &GlobalProjectDateControls::shareClicked, this, [this] {
        if (m_services.showShareCard)
            m_services.showShareCard();
    });
    m_layout->addWidget(m_dateControls);

    m_rowsContainer = new QWidget;
    m_rowsContainer->setObjectName(QStringLiteral("globalProjectRows"));
    m_rowsLayout = new QVBoxLayout(m_rowsContainer);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    // Rows stay together at the top when the box is taller than the list.
    m_rowsLayout->setAlignment(Qt::AlignTop);
    m_empty = textLine(sidebarEmptyTextFont(), ThemeColorRole::text3, theme, m_rowsContainer);
    m_empty->setObjectName(QStringLiteral("globalProjectEmpty"));
    m_empty->setContentsMargins(0, 1, 0, 0);
    m_quiet = textLine(SidebarFontStyle::display(10), ThemeColorRole::text3, theme, m_rowsContainer);
    m_quiet->setObjectName(QStringLiteral("globalProjectQuiet"));
    m_quiet->setContentsMargins(0, 2, 0, 0);
    m_projects = new GlobalProjectSubheading(root, m_rowsContainer, m_content);
    // Rows are not refreshed while the section is collapsed, so opening it needs a refresh to
    // catch up. The lambda reads m_observation when it runs; that member is set further down, so
    // the signal must not fire before then.
    connect(m_projects, &GlobalProjectSubheading::collapsedChanged, this, [this] { m_observation->schedule(); });
    m_layout->addWidget(m_projects);

    SidebarStore &store = root.store();
    // A height reported by the box is stored under the same key that refreshMetrics() reads back.
    // The callback holds its own copy of the key and a reference to the store, not this body.
    m_box = new ResizableSidebarModuleContent(
        ResizableModuleBodyMetrics{}, m_content,
        [&store, heightKey](double height) { store.setModuleHeight(height, heightKey); }, nullptr, theme, this);
    m_box->setObjectName(QStringLiteral("gitActivityBox"));
    outer->addWidget(m_box);

    // What refresh() reads has to be listed here, or a change to it would leave the card stale.
    // The sidebar widths and the edge decide isNarrow(), the saved heights feed refreshMetrics(),
    // and the filter, sort, range and expanded set shape the rows and totals.
    m_observation = new ViewObservation(this, [this] { refresh(); });
    m_observation
        ->store(store, {SidebarStoreField::GlobalProjectActivities, SidebarStoreField::HiddenGlobalProjectActivityPaths,
                        SidebarStoreField::GlobalGitStatusText, SidebarStoreField::GlobalGitIsRefreshing,
                        SidebarStoreField::GlobalGitRecentCommits, SidebarStoreField::ModuleHeightsByID,
                        SidebarStoreField::UserAdjustedModuleHeightIDs, SidebarStoreField::LeftSidebarWidth,
                        SidebarStoreField::RightSidebarWidth})
        .fields(&root, &SidebarRootState::changed,
                SidebarRootFields{SidebarRootField::GlobalProjectFilterMode, SidebarRootField::GlobalProjectSortMode,
                                  SidebarRootField::GlobalProjectDateRange,
                                  SidebarRootField::ExpandedGlobalProjectActivities})
        .theme(theme)
        // The recent commits' times and the heat strip's buckets.
        .ticks(root.relativeTimeTicker())
        .signal(&root.panelController(), &SidebarPanelController::windowPlacementChanged)
        .signal(&root.panelController(), &SidebarPanelController::sidebarEdgeChanged);
    // Fills the card now, without waiting for a first change.
    m_observation->refreshNow();
}

// A bottom panel is not narrow at any width. On the other edges the limit is exclusive: 299 is
// narrow, 300 is not.
bool GitActivityBody::isNarrow() const
{
    return m_root.edge() != SidebarEdge::bottom && m_root.currentSidebarWidth() < 300;
}

// The clock can be supplied through the services; the system's time is used when none is given.
Date GitActivityBody::now() const
{
    return m_services.now ? m_services.now() : Date::now();
}

// Choosing the range already selected returns early, so it starts no new request for activity.
void GitActivityBody::chooseRange(GlobalProjectDateRange range)
{
    if (range == m_root.values().globalProjectDateRange)
        return;
    // Set before the request below, which takes no range of its own and goes by the selected one.
    m_root.set<SidebarRootField::GlobalProjectDateRange>(range);
    m_root.refreshGlobalGitActivityForSelectedRange(true);
}

// Works from three lists: all projects, those not hidden, and those that also pass the filter. The
// totals use the second and the rows the third, so changing the filter leaves the totals alone.
void GitActivityBody::refresh()
{
    const GlobalActivityState &state = m_root.store().globalActivity();
    const SidebarRootValues &values = m_root.values();
    const QList<GlobalProjectActivitySummary> &projects = state.globalProjectActivities;
    const GlobalProjectRows nonHidden =
        nonHiddenGlobalProjectActivities(projects, state.hiddenGlobalProjectActivityPaths);

    refreshTotals(nonHidden);
    m_refreshing->setVisible(state.globalGitIsRefreshing);

    // Counts hidden projects too. With five projects all hidden, the totals give way to the status
    // line, but the range buttons and the By Project section stay on screen.
    const bool hasProjects = !projects.isEmpty();
    m_dateControls->setVisible(hasProjects);
    m_projects->setVisible(hasProjects);
    if (hasProjects) {
        const bool narrow = isNarrow();
        m_dateControls->setSelectedRange(values.globalProjectDateRange);
        m_dateControls->setNarrow(narrow);
        m_projects->setNarrow(narrow);
        const GlobalProjectRows visible = visibleGlobalProjectActivities(
            projects, state.hiddenGlobalProjectActivityPaths, values.globalProjectFilterMode);
        // Set even while collapsed, so the heading's count stays right when the rows below are not
        // refreshed.
        m_projects->setCount(visible.size());
        if (!m_projects->isCollapsed()) {
            refreshRows(sortedGlobalProjectActivities(visible, values.globalProjectSortMode,
                                                      values.globalProjectFilterMode));
            // Gets both counts, before and after the filter, to decide whether a line about the
            // filtered-out projects is due; with no text the label is hidden and emptied.
            const std::optional<QString> quiet =
                quietGlobalProjectsText(values.globalProjectFilterMode, nonHidden.size(), visible.size());
            m_quiet->setText(quiet.value_or(QString()));
            m_quiet->setVisible(quiet.has_value());
        }
    }
    refreshRecentCommits();
    // Must come after the steps above, since it looks at which widgets are visible and measures
    // them.
    refreshMetrics();
}

// Shows either the totals panel or the store's status line. The heat strip goes with the totals,
// but is also hidden when its histogram has no commits.
void GitActivityBody::refreshTotals(const GlobalProjectRows &nonHidden)
{
    const GlobalActivityState &state = m_root.store().globalActivity();
    const bool listed = !nonHidden.isEmpty();
    m_hero->setVisible(listed);
    m_status->setVisible(!listed);
    if (!listed) {
        m_strip->setVisible(false);
        m_status->setText(state.globalGitStatusText);
        return;
    }
    const GlobalActivityHeroTotals totals = globalActivityHeroTotals(nonHidden);
    m_hero->setCells(globalActivityHeroCells(totals));
    // The commit times of the projects are joined into one list, so the strip shows their combined
    // activity.
    QList<Date> timestamps;
    for (const GlobalProjectActivitySummary *project : nonHidden)
        timestamps.append(project->commitTimestamps);
    // The view's period decides the buckets, whatever period the store's data covers.
    const std::optional<GlobalActivityHeatStripModel> strip = globalActivityHeatStrip(
        globalActivityCommitHistogram(timestamps, m_root.values().globalProjectDateRange, now()), totals.commits);
    m_strip->setVisible(strip.has_value());
    if (strip)
        m_strip->setModel(*strip);
}

// Takes rows out of m_rows by path, creates those that are missing, and deletes what remains there
// at the end. Emptying the layout first deletes its items, not the widgets, which stay children of
// the container and are added again in the new order.
void GitActivityBody::refreshRows(const GlobalProjectRows &sorted)
{
    const SidebarRootValues &values = m_root.values();
    const Date current = now();
    // The longest focus time among the rows shown is the full length of their focus bars. If the
    // filter drops that project, the other bars grow. It stays 0 when no row has focus time.
    double maxFocus = 0;
    for (const GlobalProjectActivitySummary *project : sorted)
        maxFocus = std::max(maxFocus, project->focusSecondsToday);
    const GlobalProjectRowFonts fonts = GlobalProjectRowFonts::in(m_rowsContainer, m_root.theme());

    // Rows are kept by path; the layout is filled again in the new order.
    while (m_rowsLayout->count() > 0)
        delete m_rowsLayout->takeAt(0);
    // Holds the rows used in this pass; it also shows which paths were handled already, so the
    // first of two entries with one path wins.
    QHash<QString, GlobalProjectRow *> kept;
    m_shownRows.clear();
    qsizetype hairlines = 0;
    for (const GlobalProjectActivitySummary *project : sorted) {
        // Two rows with one path (the store keeps them apart by path) share nothing.
        if (kept.contains(project->projectPath))
            continue;
        // Taking the row out of the map marks it as still needed; connections are made just once,
        // when a row is created.
        GlobalProjectRow *row = m_rows.take(project->projectPath);
        if (!row) {
            row = new GlobalProjectRow(m_root, m_rowsContainer);
            connect(row, &GlobalProjectRow::toggled, this, &GitActivityBody::toggleRow);
            connect(row, &GlobalProjectRow::hideRequested, this, &GitActivityBody::hideProject);
            connect(row, &GlobalProjectRow::editVisibilityRequested, this,
                    [this] { m_root.set<SidebarRootField::IsProjectVisibilityEditorPresented>(true); });
        }
        const bool expanded = values.expandedGlobalProjectActivities.contains(project->projectPath);
        row->setRow(globalProjectRowModel(*project, maxFocus, values.globalProjectFilterMode, current), fonts, expanded,
                    [project, current] { return globalProjectDetailModel(*project, current); });
        // A hairline goes before every row but the first, so three rows use two. They come from a
        // pool that grows when needed, and index hairlines counts those used so far.
        if (!m_shownRows.isEmpty()) {
            if (hairlines == m_hairlines.size())
                m_hairlines.append(new SidebarHairline(m_root.theme(), m_rowsContainer));
            m_rowsLayout->addWidget(m_hairlines[hairlines]);
            m_hairlines[hairlines++]->show();
        }
        m_rowsLayout->addWidget(row);
        row->show();
        kept.insert(project->projectPath, row);
        m_shownRows.append(row);
    }
    // What is left belongs to projects no longer in the list. m_shownRows was rebuilt above, so it
    // holds none of the rows deleted here.
    qDeleteAll(m_rows);
    m_rows = kept;
    // Spare hairlines are out of the layout but still children of the container, so they must be
    // hidden or they would stay painted at their old place. They are shown again when a longer
    // list needs them.
    for (qsizetype index = hairlines; index < m_hairlines.size(); ++index)
        m_hairlines[index]->hide();

    m_empty->setText(emptyGlobalProjectListText(values.globalProjectFilterMode));
    m_empty->setVisible(sorted.isEmpty());
    // Both labels left the layout when it was emptied; adding them last keeps them below the rows.
    m_rowsLayout->addWidget(m_empty);
    m_rowsLayout->addWidget(m_quiet);
}

// The group exists only while there are commits to show. It is created on the first refresh that
// has some, and later refreshes update its count and entries.
void GitActivityBody::refreshRecentCommits()
{
    const QList<GlobalGitCommitActivity> &commits = m_root.store().globalActivity().globalGitRecentCommits;
    if (commits.isEmpty()) {
        // The member is cleared before the group is deleted, so it does not point at a widget
        // being destroyed. The next commits create a new group.
        delete std::exchange(m_recentCommits, nullptr);
        return;
    }
    // The heading counts what the list can show, so more commits than the limit still give the
    // limit.
    const qsizetype count = std::min<qsizetype>(commits.size(), GlobalRecentCommitModel::limit);
    if (!m_recentCommits) {
        m_recentCommits = new CollapsibleSubheading(m_root, QStringLiteral("Recent Commits"), recentCommitsKey, count,
                                                    [this]() -> QWidget * {
            // Runs when the group asks for its content. The list starts empty; remembering it and
            // scheduling a refresh gets it filled by the code below.
            auto *list = new GlobalActivityEntryList(GlobalActivityEntryList::Kind::recentCommits, m_root.theme());
            list->setObjectName(QStringLiteral("globalGitRecentCommitList"));
            m_recentCommitList = list;
            m_observation->schedule();
            return list;
        }, m_content);
        m_layout->addWidget(m_recentCommits);
    }
    m_recentCommits->setCount(count);
    // Null until the content is built, and again once the list is destroyed; the entries are then
    // skipped.
    if (m_recentCommitList) {
        QList<GlobalActivityEntryList::Entry> entries;
        for (const GlobalRecentCommitModel &commit : globalRecentCommitModels(commits, now()))
            entries.append({commit.id, commit.repoName, commit.relativeTime, commit.subject, commit.shortHash});
        m_recentCommitList->setEntries(entries);
    }
}

// Works out the box's opening height and its limits. It runs at the end of each refresh and also
// on show and resize, as the summary can wrap differently at another width.
void GitActivityBody::refreshMetrics()
{
    ResizableModuleContentOptions options;
    // The box opens on the totals, the heat strip and the range buttons with History and
    // Share whole, however tall the fonts and the panel's width set them.
    const QWidget *summary = nullptr;
    // Ordered from the lowest widget up, so the first visible one marks the end of the summary. If
    // none is visible the summary height is 0 and the minimum opening height below applies.
    for (const QWidget *candidate : std::initializer_list<const QWidget *>{m_dateControls, m_strip, m_hero}) {
        // Asks about visibility within the content, which also gives the right answer before the
        // card itself is on screen.
        if (candidate->isVisibleTo(m_content)) {
            summary = candidate;
            break;
        }
    }
    // The range buttons may have just moved to two lines (a narrower panel): their size
    // is measured as they are now, not as they were last laid out.
    if (QLayout *controls = m_dateControls->layout())
        controls->activate();
    double summaryHeight = summary ? layoutExtent(*m_layout, summary, m_box->width()) : 0;
    // Room for "Refreshing…" above the buttons whether or not a scan runs, so the box
    // keeps its height when one starts or ends.
    if (summary == m_dateControls && !m_refreshing->isVisibleTo(m_content))
        summaryHeight += m_layout->spacing() + m_refreshing->sizeHint().height();
    // Rounded up so that no part of a pixel is cut off: a summary of 251.3 opens at 252, one of
    // 180 at 220.
    options.defaultHeight = std::max(220.0, std::ceil(summaryHeight));
    options.minHeight = 140;
    options.maxHeight = m_root.maxTallModuleHeight();
    options.showsIndicators = true;
    options.usesScrollContainer = true;
    options.contentHeightBuffer = 12;
    // The saved height is passed along with the limits, so a height set earlier for this card is
    // taken into account.
    m_box->setMetrics(resizableModuleBodyMetrics(options, m_root.store().moduleHeight(m_heightKey)));
}

// remove() returns false when the path was not in the set, which means the row was closed and is
// now to be opened. The copy is edited and set back whole, so the root state sees one change.
void GitActivityBody::toggleRow(const QString &projectPath)
{
    QSet<QString> expanded = m_root.values().expandedGlobalProjectActivities;
    if (!expanded.remove(projectPath))
        expanded.insert(projectPath);
    m_root.set<SidebarRootField::ExpandedGlobalProjectActivities>(expanded);
}

// Also drops the path from the expanded set, so a project that is shown again later starts out
// closed.
void GitActivityBody::hideProject(const QString &projectPath)
{
    m_root.store().hideGlobalProjectActivity(projectPath);
    QSet<QString> expanded = m_root.values().expandedGlobalProjectActivities;
    expanded.remove(projectPath);
    m_root.set<SidebarRootField::ExpandedGlobalProjectActivities>(expanded);
}

bool GitActivityBody::event(QEvent *event)
{
    // What the box opens on is measured again at the width and in the fonts it shows with.
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
        refreshMetrics();
    // Scheduled rather than run here, so several environment changes in a row can share one
    // refresh.
    if (event->type() == SidebarEnvironment::changeEventType())
        m_observation->schedule();
    // The event is passed on in every case; the steps above only add to Qt's own handling.
    return QWidget::event(event);
}

} // namespace qm
