/*
 * Builds the parentless widget tree for one span or one action; the caller takes ownership. span()
 * and action() follow the same path: detailLayout sets up the column, addHeader fills its top,
 * addSection appends titled blocks in the order of the calls, and the row and card helpers fill a
 * block through its contentLayout(). A stretch closes the column. Texts and label colours are
 * fixed at build time, so a changed record, theme or running length shows only in a newly built
 * tree.
 */
#include "ui/history/history_details.h"

#include "history/history_presentation.h"
#include "history/history_time.h"
#include "ui/kit/flow_layout.h"
#include "ui/history/history_card.h"
#include "ui/history/history_goal_row.h"
#include "ui/history/history_key_value_row.h"
#include "ui/history/history_pills.h"
#include "ui/history/history_process_row.h"
#include "ui/history/history_section.h"
#include "ui/history/history_style.h"
#include "ui/history/history_text.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm::HistoryDetails {

namespace {

// Pixels between the rows or cards of one section.
constexpr int listSpacing = 7;

// An absent text and an empty one count the same, so neither gives a row with a blank value.
bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// The detail column: padded 16 px, blocks 20 px apart.
QVBoxLayout *detailLayout(QWidget *column)
{
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(20);
    return layout;
}

// Title, second line and a line of capsules.
void addHeader(QVBoxLayout *layout, QWidget *parent, const QString &title, const QString &subtitle,
               const QList<std::pair<QString, QColor>> &capsules, const ThemeManager &manager)
{
    const ThemeDefinition &theme = manager.current();
    // This layout joins the column's layout only at the end, so the widgets are given their parent
    // explicitly rather than taking it from the layout.
    auto *header = new QVBoxLayout;
    header->setSpacing(6);
    QLabel *titleLabel =
        makeHistoryLabel(title, HistoryStyle::display(manager, 13.5, QFont::DemiBold), theme.text1, parent, true);
    titleLabel->setObjectName(QStringLiteral("HistoryDetailTitle"));
    header->addWidget(titleLabel);
    QLabel *second = makeHistoryLabel(subtitle, HistoryStyle::display(manager, 11), theme.text2, parent, true);
    second->setObjectName(QStringLiteral("HistoryDetailSubtitle"));
    header->addWidget(second);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    for (const auto &[label, tint] : capsules) {
        // The pill takes its colour as a function; this copy lets that function outlive the
        // capsule list, which is a local of the caller.
        const QColor color = tint;
        line->addWidget(new HistoryPillWidget(label, [color] { return color; }, manager, parent));
    }
    // The stretch takes the spare width, so the capsules stay together at the leading edge.
    line->addStretch(1);
    header->addLayout(line);
    layout->addLayout(header);
}

// Appends an empty section and returns it for the caller to fill; the parent, here the column,
// owns it.
HistorySection *addSection(QVBoxLayout *layout, QWidget *parent, const QString &title, const ThemeManager &manager)
{
    auto *section = new HistorySection(title, HistorySection::Placement::detail, manager, parent);
    section->contentLayout()->setSpacing(listSpacing);
    layout->addWidget(section);
    return section;
}

void addKeyValue(HistorySection *section, const QString &title, const QString &value, const ThemeManager &manager,
                 bool monospaced = false)
{
    section->contentLayout()->addWidget(new HistoryDetailKeyValueRow(title, value, monospaced, manager, section));
}

QLabel *cardText(const QString &text, const QFont &font, const QColor &color, QWidget *parent, bool selectable = false)
{
    return makeHistoryLabel(text, font, color, parent, true, selectable);
}

// A card of one text.
void addListCard(HistorySection *section, const QString &text, const ThemeManager &manager)
{
    auto *card = new HistoryCard(3, manager, section);
    card->contentLayout()->addWidget(
        cardText(text, HistoryStyle::display(manager, 11.5), manager.current().text1, card));
    section->contentLayout()->addWidget(card);
}

// A card whose first line has a leading text and a trailing one.
HistoryCard *addTwoSidedCard(HistorySection *section, const QString &leading, const QFont &leadingFont,
                             const QString &trailing, const QFont &trailingFont, const ThemeManager &manager)
{
    const ThemeDefinition &theme = manager.current();
    auto *card = new HistoryCard(3, manager, section);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    QLabel *lead = cardText(leading, leadingFont, theme.text1, card);
    // addFileCards finds this label again by its object name, so the two strings have to stay the
    // same.
    lead->setObjectName(QStringLiteral("leading"));
    // Stretch 1 against 0: the leading text takes the width left over by the trailing one, which
    // stays level with the first line when the leading text runs to several.
    line->addWidget(lead, 1);
    QLabel *trail = makeHistoryLabel(trailing, trailingFont, theme.text3, card);
    trail->setObjectName(QStringLiteral("trailing"));
    line->addWidget(trail, 0, Qt::AlignTop);
    card->contentLayout()->addLayout(line);
    section->contentLayout()->addWidget(card);
    return card;
}

void addFileCards(HistorySection *section, const QList<FocusGitActivity> &files, const ThemeManager &manager)
{
    for (const FocusGitActivity &file : files) {
        HistoryCard *card =
            addTwoSidedCard(section, displayedFileName(file), HistoryStyle::display(manager, 11.5, QFont::Medium),
                            file.status, HistoryStyle::metadata(manager, 9.5, QFont::Medium), manager);
        // The name takes at most two lines.
        auto *name = card->findChild<QLabel *>(QStringLiteral("leading"));
        // Two line heights cap the label: with a line spacing of 15 px the name gets at most 30
        // px, and a longer name does not make the card grow.
        name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2);
        if (const auto delta = file.lineDeltaSummary())
            card->contentLayout()->addWidget(
                makeHistoryLabel(*delta, HistoryStyle::metadata(manager, 10), manager.current().text3, card));
    }
}

void addToolCards(HistorySection *section, const QList<FocusToolActivity> &tools, const ThemeManager &manager)
{
    for (const FocusToolActivity &tool : tools) {
        HistoryCard *card =
            addTwoSidedCard(section, tool.toolName, HistoryStyle::display(manager, 11.5, QFont::Medium),
                            HistoryTime::row(tool.timestamp), HistoryStyle::metadata(manager, 10), manager);
        card->contentLayout()->addWidget(
            cardText(tool.detail, HistoryStyle::display(manager, 10.5), manager.current().text2, card));
    }
}

} // namespace

QString reasonText(const QString &reason)
{
    // QString::replace edits in place, so the work is done on a copy and the record keeps its raw
    // reason.
    QString text = reason;
    return text.replace(u'_', u' ');
}

QWidget *span(const HistoryTimelineEntry &entry, Date now, const ThemeManager &manager)
{
    const ThemeDefinition &theme = manager.current();
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("HistorySpanDetail"));
    QVBoxLayout *layout = detailLayout(column);

    // One capsule for a closed span, two for an active one: the length in a neutral colour, then
    // "Active" in green.
    QList<std::pair<QString, QColor>> capsules{{historyDurationText(focusedSeconds(entry, now)), theme.text2}};
    if (entry.isActive())
        capsules.append({QStringLiteral("Active"), theme.green});
    addHeader(layout, column, historyProjectName(entry.projectPath), sourceLine(entry), capsules, manager);

    HistorySection *time = addSection(layout, column, QStringLiteral("Time"), manager);
    addKeyValue(time, QStringLiteral("Started"), HistoryTime::detail(entry.startedAt), manager);
    // A span with no end yet reads "Now"; the optional is dereferenced only when it holds a date.
    addKeyValue(time, QStringLiteral("Ended"),
                entry.endedAt ? HistoryTime::detail(*entry.endedAt) : QStringLiteral("Now"), manager);
    addKeyValue(time, QStringLiteral("Trigger"), reasonText(entry.enteredBecause), manager);
    if (present(entry.endedBecause))
        addKeyValue(time, QStringLiteral("Ended Because"), reasonText(*entry.endedBecause), manager);

    // The section is added before its rows are checked, so a span with none of these five texts
    // still gets it, without rows.
    HistorySection *context = addSection(layout, column, QStringLiteral("Context"), manager);
    // The table points at the record's own optionals instead of copying them, which holds as long
    // as entry lives; the order here is the order shown.
    const std::pair<QString, const std::optional<QString> *> contextRows[] = {
        {QStringLiteral("Project"), &entry.projectPath}, {QStringLiteral("Path"), &entry.currentPath},
        {QStringLiteral("Command"), &entry.currentCommand}, {QStringLiteral("Focus"), &entry.focusTitle},
        {QStringLiteral("Previous"), &entry.previousFocusTitle}};
    for (int i = 0; i < 5; ++i) {
        // The first dereference goes through the pointer, the second through the optional, which
        // present() has just found filled. An index below 3 means monospaced: project, path and
        // command are, the two focus titles are not. Reordering or inserting rows has to move that
        // limit.
        if (present(*contextRows[i].second))
            addKeyValue(context, contextRows[i].first, **contextRows[i].second, manager, i < 3);
    }

    HistorySection *summary = addSection(layout, column, QStringLiteral("Summary"), manager);
    // The pills need a widget of their own: the flow layout is installed on it, and the section's
    // layout takes it as one item.
    auto *tokens = new QWidget(summary);
    tokens->setObjectName(QStringLiteral("HistorySummaryTokens"));
    auto *flow = new FlowLayout(8, tokens);
    for (const HistorySummaryToken &token : summaryTokens(entry))
        flow->addWidget(new HistoryPillWidget(token, manager, tokens));
    summary->contentLayout()->addWidget(tokens);

    // From here on a section is created only once its list is known to be non-empty, so no bare
    // titles appear.
    if (!entry.commitActivities.isEmpty()) {
        HistorySection *commits = addSection(layout, column, QStringLiteral("Commits"), manager);
        for (const FocusCommitActivity &commit : entry.commitActivities)
            addListCard(commits, commit.summary, manager);
    }
    if (!entry.gitActivities.isEmpty())
        addFileCards(addSection(layout, column, QStringLiteral("Files"), manager), entry.gitActivities, manager);
    if (!entry.toolActivities.isEmpty())
        addToolCards(addSection(layout, column, QStringLiteral("Tools"), manager), entry.toolActivities, manager);
    if (!entry.todoHighlights.isEmpty()) {
        HistorySection *todos = addSection(layout, column, QStringLiteral("Todo Changes"), manager);
        for (const QString &todo : entry.todoHighlights)
            addListCard(todos, todo, manager);
    }
    if (!entry.goalActivities.isEmpty()) {
        HistorySection *goals = addSection(layout, column, QStringLiteral("Goals"), manager);
        for (const FocusGoalActivity &goal : entry.goalActivities)
            goals->contentLayout()->addWidget(new HistoryGoalRow(goal, manager, goals));
    }
    // Either list is enough for the section. Started processes come before stopped ones as two
    // groups, not merged by time: two started and one stopped give Started, Started, Stopped.
    if (!entry.processStarted.isEmpty() || !entry.processStopped.isEmpty()) {
        HistorySection *processes = addSection(layout, column, QStringLiteral("Processes"), manager);
        for (const FocusProcessActivity &process : entry.processStarted)
            processes->contentLayout()->addWidget(
                new HistoryProcessRow(QStringLiteral("Started"), process, theme.green, manager, processes));
        for (const FocusProcessActivity &process : entry.processStopped)
            processes->contentLayout()->addWidget(
                new HistoryProcessRow(QStringLiteral("Stopped"), process, theme.red, manager, processes));
    }
    // Takes up spare height when the column is taller than its content, so the blocks keep their
    // own height and gather at the top.
    layout->addStretch(1);
    return column;
}

QWidget *action(const HistoryActionEvent &event, const ThemeManager &manager)
{
    const ThemeDefinition &theme = manager.current();
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("HistoryActionDetail"));
    QVBoxLayout *layout = detailLayout(column);

    QList<std::pair<QString, QColor>> capsules{
        {HistoryTime::row(event.timestamp), HistoryStyle::tint(kindTint(event.kind), theme)}};
    // Marks a time that is not exact; an event with an exact one gets the time capsule alone.
    if (!event.hasExactTimestamp)
        capsules.append({QStringLiteral("Inferred"), theme.text2});
    addHeader(layout, column, event.projectName, displayTitle(event.kind), capsules, manager);

    HistorySection *details = addSection(layout, column, QStringLiteral("Event"), manager);
    addKeyValue(details, QStringLiteral("Action"), event.primaryText, manager);
    if (present(event.secondaryText))
        addKeyValue(details, QStringLiteral("Summary"), *event.secondaryText, manager);
    addKeyValue(details, QStringLiteral("Timestamp"), HistoryTime::detail(event.timestamp), manager);
    addKeyValue(details, QStringLiteral("Source"), event.sourceLine, manager);
    if (present(event.focusContextLine))
        addKeyValue(details, QStringLiteral("Focus Context"), *event.focusContextLine, manager);

    if (present(event.projectPath)) {
        HistorySection *project = addSection(layout, column, QStringLiteral("Project"), manager);
        addKeyValue(project, QStringLiteral("Path"), *event.projectPath, manager, true);
    }
    if (present(event.detailText)) {
        HistorySection *detail = addSection(layout, column, QStringLiteral("Detail"), manager);
        auto *card = new HistoryCard(3, manager, detail);
        // The last argument makes this the one card text here that can be selected; cardText
        // leaves it off by default.
        QLabel *text = cardText(*event.detailText, HistoryStyle::display(manager, 11.5), theme.text1, card, true);
        text->setObjectName(QStringLiteral("HistoryActionDetail"));
        card->contentLayout()->addWidget(text);
        detail->contentLayout()->addWidget(card);
    }
    layout->addStretch(1);
    return column;
}

} // namespace qm::HistoryDetails
