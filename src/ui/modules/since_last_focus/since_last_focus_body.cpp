/*
 * Builds the card's body once and then redraws it from shared state. The constructor creates the
 * lasting widgets and an observation that calls refresh() when the store, the root state, the
 * display, the theme, the ticker or the panel's placement changes. Clicks do not alter the widgets
 * directly: their handlers write to the root state or the display, and the refresh that follows
 * shows the result. The root state holds which popover and entries are open, so these choices do
 * not depend on the widgets, some of which are rebuilt along the way.
 */
#include "ui/modules/since_last_focus/since_last_focus_body.h"

#include "history/since_last_focus_texts.h"
#include "store/focus_tracking_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/relative_time_ticker.h"
#include "ui/kit/resizable_sidebar_module_content.h"
#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_hairline.h"
#include "ui/kit/view_observation.h"
#include "ui/kit/wrapped_label.h"
#include "ui/modules/since_last_focus/since_last_focus_baseline_picker.h"
#include "ui/modules/since_last_focus/since_last_focus_display.h"
#include "ui/modules/since_last_focus/since_last_focus_entry_row.h"
#include "ui/modules/since_last_focus/since_last_focus_hero_panel.h"
#include "ui/modules/since_last_focus/since_last_focus_idle_line.h"
#include "ui/modules/since_last_focus/since_last_focus_popover.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/collapsible_subheading.h"
#include "ui/sidebar/scoped_module_font_size_controls.h"
#include "ui/sidebar/sidebar_module_heights.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/sidebar/subsection_font_control_row.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

using Field = SidebarStoreField;
using RootField = SidebarRootField;

// Makes a bare widget with a vertical layout. Callers rely on the layout being a QVBoxLayout when
// they cast it back. `parent` may be null for a widget that is handed to its container afterwards.
QWidget *column(QWidget *parent, int spacing, const QString &objectName)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(objectName);
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return widget;
}

} // namespace

// The root and the display are not owned. m_rootWhileAlive exists for the destructor, which has to
// know whether m_root may still be used.
SinceLastFocusBody::SinceLastFocusBody(SidebarRootState &root, SinceLastFocusDisplay &display,
                                       const QString &heightKey, OpenFile openFile, QWidget *parent)
    : QWidget(parent), m_root(root), m_rootWhileAlive(&root), m_display(display), m_heightKey(heightKey),
      m_openFile(std::move(openFile))
{
    setObjectName(QStringLiteral("sinceLastFocusBody"));
    const ThemeManager &theme = root.theme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_empty = new WrappedLabel(SinceLastFocus::emptyText, this);
    m_empty->setObjectName(QStringLiteral("sinceLastFocusEmpty"));
    m_empty->setWordWrap(true);
    // In the scale of the Recent Focuses rows that take its place (the display family
    // without the theme's fontSize factor, as no monospace scope is in force here), so
    // the card does not shrink by a third when its first focus arrives.
    setSidebarFont(m_empty, SidebarFontStyle::mono(11), theme);
    setSidebarTextColor(m_empty, ThemeColor{ThemeColorRole::text3, 1}, theme);
    layout->addWidget(m_empty);

    m_content = column(nullptr, 7, QStringLiteral("sinceLastFocusContent"));
    m_picker = new SinceLastFocusBaselinePicker(theme, m_content);
    m_content->layout()->addWidget(m_picker);
    // Only the display is told; its changed signal then brings the new label and checkmark through
    // refresh().
    connect(m_picker, &SinceLastFocusBaselinePicker::baselineChosen, this,
            [this](const std::optional<QString> &span) { m_display.choose(span); });

    m_metricsArea = column(m_content, 6, QStringLiteral("sinceLastFocusMetrics"));
    m_hero = new SinceLastFocusHeroPanel(theme, m_metricsArea);
    m_metricsArea->layout()->addWidget(m_hero);
    // Records the wanted popover and opens nothing here; refreshPopover compares the record with
    // what is on screen.
    connect(m_hero, &SinceLastFocusHeroPanel::cellClicked, this, [this](SinceLastFocusPopoverKind kind) {
        m_root.set<RootField::SelectedSinceLastFocusPopover>(
            SinceLastFocus::toggledPopover(m_root.values().selectedSinceLastFocusPopover, kind));
    });
    m_idle = new SinceLastFocusIdleLine(theme, m_metricsArea);
    m_metricsArea->layout()->addWidget(m_idle);
    m_content->layout()->addWidget(m_metricsArea);

    m_recentBlock = column(m_content, 6, QStringLiteral("sinceLastFocusRecentBlock"));
    m_recentLayout = static_cast<QVBoxLayout *>(m_recentBlock->layout());
    // The hairline stays at index 0; refreshRecentFocuses counts on that when it inserts the font
    // controls at index 1.
    m_recentLayout->addWidget(new SidebarHairline(theme, m_recentBlock));
    m_content->layout()->addWidget(m_recentBlock);
    // The stretch takes spare height when the body is taller than its content, so the blocks stay
    // together at the top.
    static_cast<QVBoxLayout *>(m_content->layout())->addStretch(1);

    // Starts with default metrics, which refreshHeights replaces. A dragged height goes to the
    // store under heightKey and comes back through the observed height fields.
    m_resizable = new ResizableSidebarModuleContent(
        ResizableModuleBodyMetrics{}, m_content,
        [&store = root.store(), heightKey](double height) { store.setModuleHeight(height, heightKey); }, nullptr, theme,
        this);
    m_resizable->setObjectName(QStringLiteral("sinceLastFocusResizable"));
    layout->addWidget(m_resizable);

    // The store fields that refresh() and its helpers read. A helper that starts to read another
    // one needs it added here, or the card will not follow its changes.
    SidebarStoreFields fields = SidebarRootState::projectPathFields();
    for (Field field : {Field::SinceLastFocusHistory, Field::ModuleHeightsByID, Field::UserAdjustedModuleHeightIDs,
                        Field::ModuleFontOffsetsByProjectPath, Field::GlobalModuleFontOffsetsByID,
                        Field::UsePerProjectModules})
        fields.insert(field);
    m_observation = new ViewObservation(this, [this] { refresh(); });
    m_observation->store(root.store(), fields)
        .fields(&root, &SidebarRootState::changed,
                SidebarRootFields{RootField::SelectedSinceLastFocusPopover, RootField::ExpandedSinceLastFocusEntries,
                                  RootField::ModuleScopedEditModule, RootField::IsModuleReorderMode,
                                  RootField::CollapsedSubheadings})
        .signal(&display, &SinceLastFocusDisplay::changed)
        .theme(theme)
        .ticks(root.relativeTimeTicker())
        .signal(&root.panelController(), &SidebarPanelController::windowPlacementChanged)
        .signal(&root.panelController(), &SidebarPanelController::sidebarEdgeChanged);
    // Comes last, since the refresh touches the widgets made above.
    m_observation->refreshNow();
}

// The subheading owns the rows and may have deleted some; their guarded pointers are then null and
// are skipped.
QList<SinceLastFocusEntryRow *> SinceLastFocusBody::entryRows() const
{
    QList<SinceLastFocusEntryRow *> rows;
    for (const QPointer<SinceLastFocusEntryRow> &row : m_entryRows) {
        if (row)
            rows.append(row);
    }
    return rows;
}

SinceLastFocusBody::~SinceLastFocusBody()
{
    if (!m_popover)
        return;
    // The kind is read first, because closePopover deletes the popover.
    const SinceLastFocusPopoverKind kind = m_popover->kind();
    closePopover();
    // The card folded away under an open popover: it is gone as if dismissed. With the
    // whole panel there is no one left to tell.
    if (m_rootWhileAlive) {
        m_root.set<RootField::SelectedSinceLastFocusPopover>(
            SinceLastFocus::popoverAfterDismissal(m_root.values().selectedSinceLastFocusPopover, kind));
    }
}

SinceLastFocusPopover *SinceLastFocusBody::popover() const
{
    return m_popover;
}

// A change in the sidebar environment arrives as an event, which is not among the sources the
// observation was given, so the refresh is asked for here.
bool SinceLastFocusBody::event(QEvent *event)
{
    if (event->type() == SidebarEnvironment::changeEventType())
        m_observation->schedule();
    return QWidget::event(event);
}

// Without a summary only the empty text shows, and the helpers, which need one, are not run.
// Otherwise the order matters for the popover: refreshMetrics first decides whether the hero panel
// is visible, and refreshPopover opens only on a visible cell.
void SinceLastFocusBody::refresh()
{
    const SinceLastFocus::DisplayedSummary &displayed = m_display.displayed();
    m_empty->setVisible(!displayed.summary);
    m_resizable->setVisible(displayed.summary.has_value());
    if (!displayed.summary) {
        closePopover();
        return;
    }
    const SinceLastFocusSummary &summary = *displayed.summary;
    const bool editing = m_root.isEditingModuleFontControls(SidebarModuleID::sinceLastFocus);
    refreshPicker(displayed);
    refreshMetrics(summary, editing);
    refreshRecentFocuses(editing);
    refreshHeights(sinceLastFocusIsIdle(summary));
    refreshPopover(summary);
}

// Needs displayed.summary to be set, which refresh() has checked. An empty history hides the
// picker and leaves its old content alone.
void SinceLastFocusBody::refreshPicker(const SinceLastFocus::DisplayedSummary &displayed)
{
    const QList<SinceLastFocusHistoryEntry> &history = m_root.store().focusTracking().sinceLastFocusHistory;
    m_picker->setVisible(!history.isEmpty());
    if (history.isEmpty())
        return;
    // One `now` serves the label and the menu, so the same focus cannot read differently in the
    // two.
    const Date now = Date::now();
    m_picker->setContent(SinceLastFocus::baselineLabelPrefix(displayed.baselineSpanID.has_value()),
                         focusEventTimeText(displayed.summary->lastFocusedAt, now),
                         SinceLastFocus::baselineMenuItems(history, displayed.baselineSpanID,
                                                           [now](Date date) { return focusEventTimeText(date, now); }));
}

// Keeps the edit controls in step with the edit mode, then fills either the idle line or the hero
// panel. The controls are made on entering the mode and deleted on leaving it, and a refresh in
// between reuses them.
void SinceLastFocusBody::refreshMetrics(const SinceLastFocusSummary &summary, bool editing)
{
    if (!editing) {
        // The Done button is a child of the controls and is deleted with them. Clearing its
        // pointer first keeps the branch below from deleting it a second time.
        m_metricsDone = nullptr;
        delete std::exchange(m_metricsControls, nullptr);
    } else if (!m_metricsControls) {
        m_metricsControls = column(m_metricsArea, 6, QStringLiteral("sinceLastFocusMetricsControls"));
        m_metricsControls->layout()->addWidget(
            new SubsectionFontControlRow(m_root, QStringLiteral("Metrics"), SinceLastFocus::metricsKey, m_metricsControls));
        static_cast<QVBoxLayout *>(m_metricsArea->layout())->insertWidget(0, m_metricsControls);
    }
    // The Done button comes and goes with the module's own edit mode. It is known by its
    // own pointer: the text-size capsule beside it holds buttons too.
    const bool scoped = editing && m_root.values().moduleScopedEditModule == SidebarModuleID::sinceLastFocus;
    // `scoped` implies `editing`, so m_metricsControls exists by now.
    if (scoped && !m_metricsDone) {
        m_metricsDone = makeScopedModuleDoneButton(m_root, m_metricsControls);
        m_metricsControls->layout()->addWidget(m_metricsDone);
    } else if (!scoped && m_metricsDone) {
        delete std::exchange(m_metricsDone, nullptr);
    }

    const bool idle = sinceLastFocusIsIdle(summary);
    m_idle->setVisible(idle);
    m_hero->setVisible(!idle);
    if (idle) {
        const Date now = Date::now();
        m_idle->setAgo(SinceLastFocus::idleAgoText(summary.lastFocusedAt, now));
        // An age counted in seconds is soon out of date, so the ticker is asked to hurry. The
        // request is made anew in each idle refresh while the text still counts seconds.
        if (SinceLastFocus::idleAgoCountsSeconds(summary.lastFocusedAt, now))
            m_root.relativeTimeTicker().hurry(this);
        // The hidden hero panel keeps its old summary; it gets the current one in the refresh that
        // shows it again.
        return;
    }
    // The panel takes the Metrics size; the idle line keeps the module's.
    SidebarEnvironment::setModuleFontOffset(m_hero, double(m_root.store().moduleFontOffset(SinceLastFocus::metricsKey)));
    m_hero->setSummary(summary, SinceLastFocus::lineSums(summary.gitActivities));
}

// Shows the newest part of the history as a collapsible list. The list is rebuilt only when the
// shown entries differ; otherwise the same rows stay and take just the new font offset and
// expanded state.
void SinceLastFocusBody::refreshRecentFocuses(bool editing)
{
    const QList<SinceLastFocusHistoryEntry> &history = m_root.store().focusTracking().sinceLastFocusHistory;
    m_recentBlock->setVisible(!history.isEmpty());
    const bool collapsed = m_root.isSubheadingCollapsed(SinceLastFocus::recentFocusesKey);
    // A collapsed list drops the gap of 6 between the block's items.
    m_recentLayout->setSpacing(collapsed ? 0 : 6);

    if (editing && !m_recentControls) {
        m_recentControls = new SubsectionFontControlRow(m_root, QStringLiteral("Recent Focuses"),
                                                        SinceLastFocus::recentFocusesKey, m_recentBlock);
        // Index 1 lies between the hairline and the subheading, also when the subheading was built
        // earlier.
        m_recentLayout->insertWidget(1, m_recentControls);
    } else if (!editing) {
        delete std::exchange(m_recentControls, nullptr);
    }

    // Takes at most shownRecentFocuses entries from the front; a shorter history is taken whole. A
    // change beyond that limit therefore does not rebuild the list.
    const QList<SinceLastFocusHistoryEntry> shown = history.mid(0, SinceLastFocus::shownRecentFocuses);
    if (!m_recentFocuses || shown != m_shownEntries) {
        m_shownEntries = shown;
        delete std::exchange(m_recentFocuses, nullptr);
        // Drops the pointers to the rows of the list just deleted, before the subheading builds
        // new ones.
        m_entryRows.clear();
        if (!shown.isEmpty()) {
            m_recentFocuses = new CollapsibleSubheading(
                m_root, QStringLiteral("Recent Focuses"), SinceLastFocus::recentFocusesKey, shown.size(),
                [this, shown]() -> QWidget * {
                    // Builds the rows when the subheading asks for them. `shown` is captured by
                    // value, so the entries remain valid for a later call, while the expanded set
                    // and the time are read afresh. Clearing m_entryRows keeps rows of an earlier
                    // call out of the new list.
                    QWidget *list = column(nullptr, 0, QStringLiteral("sinceLastFocusEntries"));
                    const Date now = Date::now();
                    const QSet<QUuid> &expanded = m_root.values().expandedSinceLastFocusEntries;
                    m_entryRows.clear();
                    for (const SinceLastFocusHistoryEntry &entry : shown) {
                        auto *row = new SinceLastFocusEntryRow(entry, expanded.contains(QUuid(entry.id)), now,
                                                               m_root.theme(), list);
                        connect(row, &SinceLastFocusEntryRow::toggleRequested, this, [this](const QString &id) {
                            QSet<QUuid> open = m_root.values().expandedSinceLastFocusEntries;
                            const QUuid key(id);
                            // remove() returns false when the id was not in the set, and only then
                            // is it inserted. With the set {1, 2}, toggling 2 gives {1}, and
                            // toggling it again gives {1, 2}.
                            if (!open.remove(key))
                                open.insert(key);
                            m_root.set<RootField::ExpandedSinceLastFocusEntries>(open);
                        });
                        connect(row, &SinceLastFocusEntryRow::fileClicked, this, m_openFile);
                        list->layout()->addWidget(row);
                        m_entryRows.append(row);
                    }
                    return list;
                },
                m_recentBlock);
            m_recentFocuses->setObjectName(QStringLiteral("sinceLastFocusRecentFocuses"));
            m_recentLayout->addWidget(m_recentFocuses);
        }
    }
    if (m_recentFocuses) {
        SidebarEnvironment::setModuleFontOffset(
            m_recentFocuses, double(m_root.store().moduleFontOffset(SinceLastFocus::recentFocusesKey)));
        const QSet<QUuid> &expanded = m_root.values().expandedSinceLastFocusEntries;
        // Rows that were not rebuilt learn here of a toggle; new ones were given their state when
        // made.
        for (SinceLastFocusEntryRow *row : entryRows())
            row->setExpanded(expanded.contains(QUuid(row->entry().id)));
    }
}

// Works out the limits from the idle state, the history's length, the collapsed and edit states
// and the screen height, then combines them with the height stored for this card. The same wrapper
// is kept unless the body changes between scrolling and not scrolling.
void SinceLastFocusBody::refreshHeights(bool idle)
{
    const qsizetype historyCount = m_root.store().focusTracking().sinceLastFocusHistory.size();
    const SinceLastFocus::BodyHeights heights = SinceLastFocus::bodyHeights(
        idle, historyCount, m_root.isSubheadingCollapsed(SinceLastFocus::recentFocusesKey),
        m_root.isEditingModuleFontControls(SidebarModuleID::sinceLastFocus), m_root.usableScreenHeight());
    ResizableModuleContentOptions options;
    options.defaultHeight = heights.defaultHeight;
    options.minHeight = heights.minHeight;
    options.maxHeight = heights.maxHeight;
    options.showsIndicators = heights.scrolls;
    options.usesScrollContainer = heights.scrolls;
    options.enforceDefaultMinimumHeight = true;
    options.contentHeightBuffer = heights.contentBuffer;
    options.resolvedHeightCap = heights.cap;
    options.resizerSpacing = 2;
    options.resizerHandleHeight = 12;
    const ResizableModuleBodyMetrics metrics =
        resizableModuleBodyMetrics(options, m_root.store().moduleHeight(m_heightKey));
    if (metrics.usesScrollContainer == m_resizable->metrics().usesScrollContainer) {
        m_resizable->setMetrics(metrics);
        return;
    }
    // A scrolling body and a clipped one are built differently: the content moves over.
    QWidget *content = m_resizable->content();
    // takeWidget() hands the content back without deleting it. Left in the scroll area, it would
    // be destroyed together with the old wrapper, and the picker, hero panel and recent block with
    // it.
    if (QScrollArea *area = m_resizable->scrollArea())
        area->takeWidget();
    content->removeEventFilter(m_resizable);
    // Having no parent, the content survives `delete old` until the new wrapper takes it.
    content->setParent(nullptr);
    ResizableSidebarModuleContent *old = m_resizable;
    m_resizable = new ResizableSidebarModuleContent(
        metrics, content,
        [&store = m_root.store(), key = m_heightKey](double height) { store.setModuleHeight(height, key); }, nullptr,
        m_root.theme(), this);
    m_resizable->setObjectName(QStringLiteral("sinceLastFocusResizable"));
    // replaceWidget() returns the old layout item, which the caller has to delete. It does not
    // delete the old wrapper, so that follows separately.
    delete layout()->replaceWidget(old, m_resizable);
    delete old;
}

// Brings the popover in line with the selected kind. If another kind is selected, the old popover
// closes and the new one opens in the same pass; if none is, or the hero panel is hidden, it
// closes and the method returns at the check for a cell.
void SinceLastFocusBody::refreshPopover(const SinceLastFocusSummary &summary)
{
    const std::optional<SinceLastFocusPopoverKind> open = m_root.values().selectedSinceLastFocusPopover;
    SinceLastFocusHeroCell *cell = open && m_hero->isVisible() ? m_hero->cell(*open) : nullptr;
    // A non-null cell means that `open` has a value, so `*open` is read only when it is there.
    if (m_popover && (!cell || m_popover->kind() != *open))
        closePopover();
    if (m_popover) {
        // New activity while it is open: the same popover shows it, without a flicker.
        m_popover->setSummary(summary, Date::now());
        return;
    }
    // While the body itself is not visible, the selection stays in the root state and a later
    // refresh can open the popover.
    if (!cell || !isVisible())
        return;
    m_popover = new SinceLastFocusPopover(summary, *open, Date::now(), cell, m_root.theme());
    connect(m_popover, &SinceLastFocusPopover::dismissed, this, [this](SinceLastFocusPopoverKind kind) {
        m_root.set<RootField::SelectedSinceLastFocusPopover>(
            SinceLastFocus::popoverAfterDismissal(m_root.values().selectedSinceLastFocusPopover, kind));
    });
    connect(m_popover, &SinceLastFocusPopover::fileClicked, this, [this](const FocusGitActivity &file) {
        // A popover's changes belong to the focused project.
        m_openFile(file, m_root.store().currentProjectPath());
    });
    // Shown only after both signals are connected, so that an early dismissal is not missed.
    m_popover->popUp();
}

// Does nothing when no popover is open, so callers need not check first.
void SinceLastFocusBody::closePopover()
{
    // Closed by the card, not dismissed by the user: the open kind is the card's to keep.
    if (SinceLastFocusPopover *popover = m_popover.data()) {
        // Disconnecting first keeps a signal sent during the deletion from clearing the selected
        // kind. m_popover is also emptied before the delete, so nothing that runs meanwhile finds
        // a half-destroyed popover through it.
        popover->disconnect(this);
        m_popover = nullptr;
        delete popover;
    }
}

} // namespace qm
