/*
 * Builds a whole process card in its constructor: the tinted label and the process name share the
 * first line, and the command line follows below. The label fonts and colours are read from the
 * manager at that moment and nothing here sets them again, so a row shows a new theme only once it
 * is built anew.
 */
#include "ui/history/history_process_row.h"

#include "ui/history/history_style.h"
#include "ui/history/history_text.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

HistoryProcessRow::HistoryProcessRow(const QString &label, const FocusProcessActivity &activity, const QColor &tint,
                                     const ThemeManager &manager, QWidget *parent)
    : HistoryCard(3, manager, parent)
{
    setObjectName(QStringLiteral("HistoryProcessRow"));
    const ThemeDefinition &theme = manager.current();
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(makeHistoryLabel(label, HistoryStyle::display(manager, 10, QFont::Medium), tint, this));
    // The stretch takes the spare width, which holds the label at the left edge and pushes the
    // name to the right.
    line->addStretch(1);
    QLabel *name = makeHistoryLabel(activity.processName, HistoryStyle::display(manager, 11.5, QFont::Medium),
                                    theme.text1, this);
    name->setObjectName(QStringLiteral("processName"));
    line->addWidget(name);
    contentLayout()->addLayout(line);
    // The two trailing flags turn on wrapping and selection, so a long command makes the card
    // taller instead of wider.
    QLabel *command = makeHistoryLabel(activity.commandLine, HistoryStyle::display(manager, 10.5), theme.text3, this,
                                       true, true);
    command->setObjectName(QStringLiteral("commandLine"));
    contentLayout()->addWidget(command);
}

} // namespace qm
