/*
 * Builds one history entry as a clickable two-line summary, with a details block that is created
 * on unfolding and deleted on folding. A click folds nothing by itself: it emits toggleRequested,
 * and the row changes only when setExpanded is called. The existence of the details widget is the
 * expanded state, so there is no separate flag to keep in step. The entry and the time it is
 * measured against are copied at construction, so a changed entry needs a new row.
 */
#include "ui/modules/since_last_focus/since_last_focus_entry_row.h"

#include "history/since_last_focus_texts.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_symbol_view.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/unpainted_button.h"
#include "ui/kit/wrapped_label.h"
#include "ui/modules/since_last_focus/focus_activity_group_view.h"
#include "ui/modules/since_last_focus/since_last_focus_model.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

// Returns the label with its own type, so the result still fits a SingleLineLabel or QLabel
// member. The label lets mouse events through, because it lies on top of the button that must get
// the click.
template <typename Label>
Label *styled(Label *label, const SidebarFontStyle &font, ThemeColorRole color, const ThemeManager &manager)
{
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSidebarFont(label, font, manager);
    setSidebarTextColor(label, ThemeColor{color, 1}, manager);
    return label;
}

} // namespace

SinceLastFocusEntryRow::SinceLastFocusEntryRow(const SinceLastFocusHistoryEntry &entry, bool expanded, Date now,
                                               const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager), m_entry(entry), m_now(now),
      m_hasDetails(SinceLastFocus::entryHasDetails(entry)), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("sinceLastFocusEntry"));
    m_layout->setContentsMargins(0, 2, 0, 2);
    m_layout->setSpacing(5);

    // The two summary lines; all of it takes the click.
    m_button = new UnpaintedButton(this);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setObjectName(QStringLiteral("sinceLastFocusEntryButton"));
    auto *lines = new QVBoxLayout(m_button);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    m_label = styled(new SingleLineLabel(sinceLastFocusCurrentLabel(entry), m_button),
                     SidebarFontStyle::mono(10, QFont::Medium), ThemeColorRole::text1, manager);
    m_label->setObjectName(QStringLiteral("sinceLastFocusEntryLabel"));
    // The stretch gives the label all spare width, while the time beside it keeps its natural
    // size.
    first->addWidget(m_label, 1);
    m_time = styled(new QLabel(focusEventTimeText(entry.focusedAt, now), m_button), SidebarFontStyle::mono(9),
                    ThemeColorRole::text3, manager);
    m_time->setObjectName(QStringLiteral("sinceLastFocusEntryTime"));
    first->addWidget(m_time);
    lines->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(6);
    m_rollup = styled(new WrappedLabel(sinceLastFocusRollup(entry.toolCallDelta, entry.agentTodoDelta, entry.gitStatusDelta,
                                                      entry.commitDelta, entry.processChangeDelta),
                                 m_button),
                      SidebarFontStyle::mono(9), ThemeColorRole::text2, manager);
    m_rollup->setObjectName(QStringLiteral("sinceLastFocusEntryRollup"));
    m_rollup->setWordWrap(true);
    second->addWidget(m_rollup, 1);
    // Without details m_chevron stays null, which updateChevron checks for.
    if (m_hasDetails) {
        m_chevron = new SidebarSymbolView(QSize(10, 10), 7, m_button);
        m_chevron->setObjectName(QStringLiteral("sinceLastFocusEntryChevron"));
        m_chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        second->addWidget(m_chevron, 0, Qt::AlignVCenter);
    }
    lines->addLayout(second);
    // The button has no text of its own, so its accessible name is joined from the child labels;
    // the time is left out.
    m_button->setAccessibleName(m_label->text() + QStringLiteral(", ") + m_rollup->text());
    m_layout->addWidget(m_button);

    connect(m_button, &QAbstractButton::clicked, this, [this] {
        if (m_hasDetails)
            emit toggleRequested(m_entry.id);
    });
    // The chevron is handed a finished colour rather than a colour role, so it has to be set again
    // whenever the theme changes.
    connect(&manager, &ThemeManager::currentChanged, this, &SinceLastFocusEntryRow::updateChevron);
    // Comes last, since unfolding adds to the layout below the button. For a folded row it also
    // gives the chevron its first symbol.
    setExpanded(expanded);
}

void SinceLastFocusEntryRow::updateChevron()
{
    if (m_chevron) {
        m_chevron->setSymbol(isExpanded() ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                             m_manager.current().text3);
    }
}

void SinceLastFocusEntryRow::setExpanded(bool expanded)
{
    // A request to open an entry without details counts as a request to fold, so m_details is
    // never created for it.
    expanded = expanded && m_hasDetails;
    // An unchanged state keeps the existing details widget and its contents; only the chevron is
    // brought up to date.
    if (expanded == isExpanded()) {
        updateChevron();
        return;
    }
    if (!expanded) {
        // The member is cleared before the widget is destroyed, so isExpanded() already answers
        // false during the deletion. The deletion is immediate and takes the group views and path
        // label along, so a pointer taken from details() must not be kept across a fold.
        delete std::exchange(m_details, nullptr);
        updateChevron();
        return;
    }
    m_details = new QWidget(this);
    m_details->setObjectName(QStringLiteral("sinceLastFocusEntryDetails"));
    auto *column = new QVBoxLayout(m_details);
    column->setContentsMargins(10, 0, 0, 0);
    column->setSpacing(5);
    for (const SinceLastFocus::ActivityGroup &group : SinceLastFocus::detailGroups(m_entry)) {
        auto *view = new FocusActivityGroupView(group, m_now, m_manager, m_details);
        connect(view, &FocusActivityGroupView::fileClicked, this, [this](const FocusGitActivity &file) {
            // The folder sent along is the entry's current path, or its project path when no
            // current path was recorded.
            emit fileClicked(file, m_entry.currentPath ? m_entry.currentPath : m_entry.projectPath);
        });
        column->addWidget(view);
    }
    if (m_entry.currentPath) {
        auto *path = new SingleLineLabel(*m_entry.currentPath, m_details);
        path->setObjectName(QStringLiteral("sinceLastFocusEntryPath"));
        // Cutting on the left keeps the end of a long path, its innermost folders, readable.
        path->setElideMode(Qt::ElideLeft);
        setSidebarFont(path, SidebarFontStyle::mono(9), m_manager);
        setSidebarTextColor(path, ThemeColor{ThemeColorRole::text3, 1}, m_manager);
        column->addWidget(path);
    }
    m_layout->addWidget(m_details);
    updateChevron();
}

} // namespace qm
