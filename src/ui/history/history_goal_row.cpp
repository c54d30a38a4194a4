/*
 * Lays out one goal activity as a card when it is constructed: a line with status and time, then
 * the title, then the detail if it has text. Fonts and colours are read from the theme at that
 * moment, so showing another activity or theme takes a new row.
 */
#include "ui/history/history_goal_row.h"

#include "history/history_time.h"
#include "ui/history/history_style.h"
#include "ui/history/history_text.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

QString HistoryGoalRow::capitalized(const QString &text)
{
    // Lowering everything first leaves only word starts to raise: "IN PROGRESS" becomes "in
    // progress", then "In Progress". Other marks do not split words, so "ON-HOLD" becomes
    // "On-hold".
    QString result = text.toLower();
    bool wordStart = true;
    for (QChar &c : result) {
        const bool separator = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
        if (wordStart && !separator)
            c = c.toUpper();
        // Holds through a run of separators, so the letter after two spaces is still raised.
        wordStart = separator;
    }
    return result;
}

HistoryGoalRow::HistoryGoalRow(const FocusGoalActivity &activity, const ThemeManager &manager, QWidget *parent)
    : HistoryCard(4, manager, parent)
{
    setObjectName(QStringLiteral("HistoryGoalRow"));
    const ThemeDefinition &theme = manager.current();
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    QLabel *status = makeHistoryLabel(capitalized(activity.status), HistoryStyle::display(manager, 10, QFont::Medium),
                                      theme.green, this);
    status->setObjectName(QStringLiteral("status"));
    // The two labels use different fonts; aligning baselines keeps their text level.
    line->addWidget(status, 0, Qt::AlignBaseline);
    line->addStretch(1);
    line->addWidget(makeHistoryLabel(HistoryTime::row(activity.timestamp),
                                     HistoryStyle::metadata(manager, 10, QFont::Medium), theme.text3, this),
                    0, Qt::AlignBaseline);
    contentLayout()->addLayout(line);
    QLabel *title = makeHistoryLabel(activity.title, HistoryStyle::display(manager, 11.5, QFont::Medium), theme.text1,
                                     this, true);
    title->setObjectName(QStringLiteral("title"));
    contentLayout()->addWidget(title);
    // An absent detail and an empty one are treated alike, so no blank line is left.
    if (activity.detail && !activity.detail->isEmpty()) {
        QLabel *detail =
            makeHistoryLabel(*activity.detail, HistoryStyle::display(manager, 10.5), theme.text3, this, true);
        detail->setObjectName(QStringLiteral("detail"));
        contentLayout()->addWidget(detail);
    }
}

} // namespace qm
