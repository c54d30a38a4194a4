/*
 * Builds the column of filter rows from the model, and builds it anew when a choice or the project
 * summaries change. The constructor sets up the scroll area once; refresh() then fills it with a
 * new content widget whose four sections are filled by the add…Rows methods. A click only calls a
 * setter of the model. The rows keep the look they were built with until the model's changed
 * signal schedules the next refresh. A change of the entries without a change of the rows' fields
 * skips the rebuild and rewrites one label, held in m_allProjectsFigure.
 */
#include "ui/history/history_filters_sidebar.h"

#include "base/sidebar_display_texts.h"
#include "history/history_presentation.h"
#include "ui/history/history_pill_row_button.h"
#include "ui/history/history_section.h"
#include "ui/history/history_style.h"
#include "ui/history/history_text.h"
#include "ui/kit/coalesced_refresh.h"
#include "ui/kit/sidebar_scroll_view_chrome.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/symbol_icon.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>
#include <cmath>

namespace qm {

namespace {

using Field = HistoryWindowModel::Field;

// The fields the rows show; a change of `entries` alone (a keystroke in the search
// field) only changes the total of "All Projects".
constexpr HistoryWindowModel::Fields rowFields = HistoryWindowModel::Fields(
    quint32(Field::selectedDateRange) | quint32(Field::selectedProjectID) | quint32(Field::selectedSources) |
    quint32(Field::selectedEventFilter) | quint32(Field::projectSummaries));

QLabel *checkmark(const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The symbol scales with the font's capitals, rounded up to whole pixels: a cap height of 6.2
    // gives 8.06, so a side of 9.
    const int side = int(std::ceil(QFontMetricsF(font).capHeight() * 1.3));
    // The label does not exist on screen yet, so the pixel ratio is taken from the parent; without
    // it the symbol would be drawn for the wrong density on a high-resolution display.
    label->setPixmap(SymbolIcon::pixmap(QStringLiteral("checkmark"), QSize(side, side), color,
                                        parent->devicePixelRatioF()));
    label->setObjectName(QStringLiteral("checkmark"));
    return label;
}

// Title over subtitle, for the project rows.
QWidget *titleBlock(const QString &title, const QFont &titleFont, const QColor &titleColor, const QString &subtitle,
                    const QFont &subtitleFont, const QColor &subtitleColor, QWidget *parent)
{
    auto *block = new QWidget(parent);
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *name = new SingleLineLabel(title, block);
    name->setObjectName(QStringLiteral("title"));
    name->setTextFont(titleFont);
    name->setColor(titleColor);
    layout->addWidget(name);
    QLabel *sub = makeHistoryLabel(subtitle, subtitleFont, subtitleColor, block);
    sub->setObjectName(QStringLiteral("subtitle"));
    layout->addWidget(sub);
    return block;
}

} // namespace

// The base class is initialised before the members, so context.theme is read before the context is
// moved into m_context. From there on the body must use m_context, not the parameter.
HistoryFiltersSidebar::HistoryFiltersSidebar(HistoryViewContext context, QWidget *parent)
    : HistoryPaneBackground(0.1, context.theme, parent), m_context(std::move(context)),
      m_scrollArea(new QScrollArea(this)), m_refresh(new CoalescedRefresh([this] { refresh(); }, this))
{
    setObjectName(QStringLiteral("HistoryFiltersSidebar"));
    setAccessibleName(QStringLiteral("Filters"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The content widget follows the viewport's width, so the rows stretch to the column and no
    // horizontal scroll bar is needed.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scrollArea);
    sidebarScrollViewChrome(m_scrollArea, false, true);

    // Rows are built again on the next turn of the event loop: once for a reload that
    // follows a new range, and never under the row that was just clicked.
    m_refresh->followTheme(m_context.theme);
    // A rebuild also renews the total, so the second branch is needed only when none of the row
    // fields changed. The pointer test covers a label that has been destroyed, since a QPointer
    // then reads as null.
    connect(&m_context.model, &HistoryWindowModel::changed, this, [this](HistoryWindowModel::Fields fields) {
        if (fields & rowFields)
            m_refresh->schedule();
        else if (fields.testFlag(Field::entries) && m_allProjectsFigure)
            m_allProjectsFigure->setText(historyDurationText(m_context.model.totalFocusedTime(m_context.now())));
    });
    // The first build is direct, so the rows exist when the constructor returns instead of a turn
    // of the event loop later.
    refresh();
}

// Replaces the whole content widget and keeps the scroll position. It destroys the existing rows
// at once, so calling it straight from a row's click handler would delete the button that is still
// emitting; go through m_refresh there.
void HistoryFiltersSidebar::refresh()
{
    // Read before the content is swapped, because the scroll bar's range and value follow the
    // widget being shown.
    const int scrolled = m_scrollArea->verticalScrollBar()->value();
    // Made without a parent because setWidget() below takes ownership. It must be assigned before
    // the sections are filled, since the row builders use m_content as the parent of their rows.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("HistoryFiltersContent"));
    m_content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(16);
    // The order here is the order on screen; a further section needs a title and a method that
    // takes the layout for its rows.
    const std::pair<QString, void (HistoryFiltersSidebar::*)(QVBoxLayout *)> sections[] = {
        {QStringLiteral("Range"), &HistoryFiltersSidebar::addRangeRows},
        {QStringLiteral("Projects"), &HistoryFiltersSidebar::addProjectRows},
        {QStringLiteral("Sources"), &HistoryFiltersSidebar::addSourceRows},
        {QStringLiteral("Activity"), &HistoryFiltersSidebar::addEventFilterRows},
    };
    for (const auto &[title, addRows] : sections) {
        auto *section = new HistorySection(title, HistorySection::Placement::sidebar, m_context.theme, m_content);
        section->contentLayout()->setSpacing(2);
        (this->*addRows)(section->contentLayout());
        column->addWidget(section);
    }
    // The content is stretched to at least the height of the viewport; this takes up the spare
    // height so that the sections stay together at the top.
    column->addStretch(1);
    // Deletes the previous content widget together with its rows and their connections.
    m_scrollArea->setWidget(m_content);
    // QScrollArea::setWidget() turns the background fill on, so it has to be switched off again
    // after the call or it would cover the pane's own background.
    m_content->setAutoFillBackground(false);
    // The bar limits the value to its range, so an old position beyond the end of a shorter list
    // becomes the end.
    m_scrollArea->verticalScrollBar()->setValue(scrolled);
}

// Makes the one-line rows of the range, source and activity sections; project rows have a builder
// of their own because they carry two lines and a figure. The row is returned unconnected, and the
// caller attaches the click.
HistoryPillRowButton *HistoryFiltersSidebar::addChoiceRow(QVBoxLayout *rows, const QString &objectName,
                                                          const QString &label, bool selected, const QFont &font,
                                                          const QColor &color, const QColor &checkmarkColor)
{
    auto *row = new HistoryPillRowButton(selected, m_context.theme, m_content);
    row->setObjectName(objectName);
    row->setAccessibleName(label);
    // The row's paintEvent() draws only the background, so this text is not what shows; the child
    // label below is.
    row->setText(label);
    auto *text = new SingleLineLabel(label, row);
    text->setObjectName(QStringLiteral("label"));
    text->setTextFont(font);
    text->setColor(color);
    // The stretch gives the label the spare width, which puts a checkmark at the right edge.
    row->addContent(text, 1);
    if (selected)
        row->addContent(checkmark(HistoryStyle::display(m_context.theme, 8.5, QFont::DemiBold), checkmarkColor, row));
    rows->addWidget(row);
    return row;
}

// One row for each preset, with the one equal to the model's range selected. The checkmark keeps
// the secondary text colour here, while the source and activity rows give it the colour of their
// label.
void HistoryFiltersSidebar::addRangeRows(QVBoxLayout *rows)
{
    const ThemeDefinition &theme = m_context.theme.current();
    for (const HistoryDateRangePreset preset : allHistoryDateRangePresets()) {
        const bool selected = m_context.model.selectedDateRange() == preset;
        HistoryPillRowButton *row = addChoiceRow(
            rows, QStringLiteral("HistoryFilterRange:") + rawValue(preset), displayTitle(preset), selected,
            HistoryStyle::display(m_context.theme, 11, selected ? QFont::DemiBold : QFont::Normal),
            selected ? theme.text1 : theme.text2, theme.text2);
        // The preset is captured by value because the click comes long after the loop has ended.
        connect(row, &QAbstractButton::clicked, this,
                [this, preset] { m_context.model.setSelectedDateRange(preset); });
    }
}

void HistoryFiltersSidebar::addProjectRows(QVBoxLayout *rows)
{
    const ThemeManager &manager = m_context.theme;
    const ThemeDefinition &theme = manager.current();
    const HistoryWindowModel &model = m_context.model;
    const QFont subtitleFont = HistoryStyle::display(manager, 10);
    const QFont figureFont = HistoryStyle::metadata(manager, 9.5, QFont::Medium);

    // Capturing by reference is fine because the lambda is used only within this method. It
    // returns the figure's label beside the row, so that the first caller can keep it for later
    // updates.
    const auto addRow = [&](const QString &objectName, const QString &title, const QString &subtitle,
                            const QString &figure, bool selected, int spacerMinimum) {
        auto *row = new HistoryPillRowButton(selected, manager, m_content);
        row->setObjectName(objectName);
        row->setAccessibleName(title);
        row->setText(title);
        row->contentLayout()->setSpacing(10);
        row->addContent(titleBlock(title,
                                   HistoryStyle::display(manager, 11, selected ? QFont::DemiBold : QFont::Medium),
                                   selected ? theme.text1 : theme.text2, subtitle, subtitleFont, theme.text3, row),
                        1);
        // Adds only what spacerMinimum asks for beyond the layout's spacing of 10: 8 gives max(0,
        // -2) = 0, and 18 would give 8.
        row->contentLayout()->addSpacing(std::max(0, spacerMinimum - 10));
        QLabel *duration = makeHistoryLabel(figure, figureFont, theme.text3, row);
        duration->setObjectName(QStringLiteral("figure"));
        row->addContent(duration);
        rows->addWidget(row);
        return std::pair{row, duration};
    };

    const QList<HistoryProjectSummary> &summaries = model.projectSummaries();
    // This row is selected when the model has no project ID. Its figure is the model's total up to
    // the present moment, while the rows below show the seconds stored in their summaries.
    const auto [all, allFigure] =
        addRow(QStringLiteral("HistoryFilterProject:AllProjects"), QStringLiteral("All Projects"),
               QString::number(summaries.size()) + QStringLiteral(" tracked"),
               historyDurationText(model.totalFocusedTime(m_context.now())), !model.selectedProjectID(), 0);
    // Set again on each rebuild, so that the changed handler writes to the label now on screen.
    m_allProjectsFigure = allFigure;
    connect(all, &QAbstractButton::clicked, this, [this] { m_context.model.setSelectedProjectID(std::nullopt); });
    for (const HistoryProjectSummary &summary : summaries) {
        // A copy for the click handler, which must not refer to a summary that the model may have
        // replaced by then.
        const QString id = summary.id();
        HistoryPillRowButton *row =
            addRow(QStringLiteral("HistoryFilterProject:") + id, summary.projectName, countedNoun(summary.entryCount, QStringLiteral("span")),
                   historyDurationText(summary.totalFocusedSeconds), model.selectedProjectID() == id, 8)
                .first;
        connect(row, &QAbstractButton::clicked, this, [this, id] { m_context.model.setSelectedProjectID(id); });
    }
}

void HistoryFiltersSidebar::addSourceRows(QVBoxLayout *rows)
{
    const ThemeDefinition &theme = m_context.theme.current();
    // Sources are chosen independently: a row is selected when the model's set contains its
    // source, so several can carry a checkmark, and a click toggles that one source.
    for (const FocusSourceKind source : HistoryWindowModel::visibleSourceFilters()) {
        const bool selected = m_context.model.selectedSources().contains(source);
        const QColor color = selected ? theme.text1 : theme.text3;
        HistoryPillRowButton *row = addChoiceRow(rows, QStringLiteral("HistoryFilterSource:") + rawValue(source),
                                                 sourceLabel(source), selected,
                                                 HistoryStyle::display(m_context.theme, 11, QFont::Medium), color,
                                                 color);
        connect(row, &QAbstractButton::clicked, this, [this, source] { m_context.model.toggleSource(source); });
    }
}

void HistoryFiltersSidebar::addEventFilterRows(QVBoxLayout *rows)
{
    const ThemeDefinition &theme = m_context.theme.current();
    // A single choice like the range: the row equal to the model's filter is selected, and a click
    // on another hands that filter to the model.
    for (const HistoryEventFilter filter : allHistoryEventFilters()) {
        const bool selected = m_context.model.selectedEventFilter() == filter;
        const QColor color = selected ? theme.text1 : theme.text2;
        HistoryPillRowButton *row = addChoiceRow(
            rows, QStringLiteral("HistoryFilterEvent:") + rawValue(filter), displayTitle(filter), selected,
            HistoryStyle::display(m_context.theme, 11, selected ? QFont::DemiBold : QFont::Medium), color, color);
        connect(row, &QAbstractButton::clicked, this,
                [this, filter] { m_context.model.setSelectedEventFilter(filter); });
    }
}

} // namespace qm
