/*
 * Builds the strip above the history rows and fills it from the window model. The constructor
 * makes the labels, the mode picker and the search field once, connects the two controls to the
 * model's setters and ends with a refresh(). User input goes only to the model from here, and
 * neither connection refreshes the header itself. Each refresh() reads texts, fonts and colours
 * anew, so a change in the model or the theme shows after the next call.
 */
#include "ui/history/history_timeline_header.h"

#include "history/history_presentation.h"
#include "history/history_window_model.h"
#include "ui/history/history_mode_picker.h"
#include "ui/history/history_search_field.h"
#include "ui/history/history_style.h"
#include "ui/kit/single_line_label.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

// The Maximum policy makes the size hint the upper limit of the width, so spare room goes to the
// stretch behind the labels and not into them.
SingleLineLabel *headerLabel(const QString &objectName, QWidget *parent)
{
    auto *label = new SingleLineLabel(parent);
    label->setObjectName(objectName);
    label->setMinimumScale(0.7);
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

} // namespace

// The widgets get this header as their parent, so Qt deletes them with it and the raw pointers
// need no cleanup.
HistoryTimelineHeader::HistoryTimelineHeader(HistoryViewContext context, QWidget *parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("HistoryTimelineHeader"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    auto *titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(5);
    m_title = new SingleLineLabel(this);
    m_title->setObjectName(QStringLiteral("HistoryTimelineTitle"));
    titleBlock->addWidget(m_title);
    auto *labels = new QHBoxLayout;
    labels->setSpacing(8);
    m_range = headerLabel(QStringLiteral("HistoryRangeLabel"), this);
    m_count = headerLabel(QStringLiteral("HistoryCountLabel"), this);
    m_duration = headerLabel(QStringLiteral("HistoryDurationLabel"), this);
    m_retention = headerLabel(QStringLiteral("HistoryRetentionLabel"), this);
    // The retention gives way first; the others shrink to 70 % before they are cut.
    for (SingleLineLabel *label : {m_range, m_count, m_duration})
        label->setReservesShrunkText(true);
    for (SingleLineLabel *label : {m_range, m_count, m_duration, m_retention})
        labels->addWidget(label);
    // Keeps the labels packed at the leading edge when the line is wider than they are.
    labels->addStretch(1);
    titleBlock->addLayout(labels);
    // The stretch of 1 gives the title block the width that the picker and the gap of 12 leave
    // over.
    top->addLayout(titleBlock, 1);
    top->addSpacing(12);
    m_modePicker = new HistoryModePicker(m_context.theme, this);
    top->addWidget(m_modePicker, 0, Qt::AlignTop);
    column->addLayout(top);

    m_search = new HistorySearchField(m_context.theme, this);
    column->addWidget(m_search);

    // With this as the receiver, Qt drops both connections when the header goes, so the captured
    // pointer is not used after that.
    connect(m_modePicker, &HistoryModePicker::modeClicked, this,
            [this](HistoryTimelineMode mode) { m_context.model.setTimelineMode(mode); });
    connect(m_search, &HistorySearchField::textEdited, this,
            [this](const QString &text) { m_context.model.setSearchQuery(text); });
    // Has to come last, because it writes to the labels, the picker and the search field made
    // above.
    refresh();
}

void HistoryTimelineHeader::refresh()
{
    const ThemeManager &manager = m_context.theme;
    const ThemeDefinition &theme = manager.current();
    const HistoryWindowModel &model = m_context.model;
    const auto project = model.selectedProjectSummary();

    m_title->setText(project ? project->projectName : QStringLiteral("History"));
    m_title->setTextFont(HistoryStyle::display(manager, 16, QFont::DemiBold));
    m_title->setColor(theme.text1);
    m_range->setText(displayTitle(model.selectedDateRange()));
    m_range->setTextFont(HistoryStyle::display(manager, 10.5, QFont::Medium));
    m_range->setColor(theme.text2);
    m_count->setText(model.headerCountLine());
    m_count->setTextFont(HistoryStyle::display(manager, 10.5));
    m_count->setColor(theme.text3);
    // The total is taken at the moment of this call and stands still until the next refresh().
    m_duration->setText(historyDurationText(model.totalFocusedTime(m_context.now())));
    m_duration->setTextFont(HistoryStyle::metadata(manager, 10, QFont::Medium));
    m_duration->setColor(theme.text3);
    m_retention->setText(model.retentionLine());
    m_retention->setTextFont(HistoryStyle::display(manager, 10.5));
    m_retention->setColor(theme.text3);

    // Puts the model's mode and query back into the controls, so a change made elsewhere shows
    // here too.
    m_modePicker->setMode(model.timelineMode());
    m_search->setText(model.searchQuery());
    m_search->refresh();
}

} // namespace qm
