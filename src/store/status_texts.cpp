/*
 * Turns values passed in by the caller into display texts and tiles, and keeps no state: even the
 * current time is an argument. The sync text reaches buildStatusTiles() ready made, as part of its
 * inputs. Because every build gives the tiles new ids, haveSameStatusSignatures() is what tells
 * whether a rebuilt list would look different.
 */
#include "store/status_texts.h"

#include <cmath>

namespace qm {

QString relativeSyncText(Date lastSyncDate, Date now)
{
    // Drops the fraction, so 59.9 seconds count as 59 and still read "Just now". The divisions
    // below round down too: 3599 seconds give "59m ago".
    const auto seconds = static_cast<qint64>(std::trunc(now.secondsSince(lastSyncDate)));
    if (seconds < 60)
        return QStringLiteral("Just now");
    if (seconds < 3600)
        return QString::number(seconds / 60) + QStringLiteral("m ago");
    // Hours are the largest unit: 90000 seconds give "25h ago".
    return QString::number(seconds / 3600) + QStringLiteral("h ago");
}

// A known window context wins over the frontmost flag, which matters only when there is none. The
// two functions below keep the same order.
QString claudeDesktopFocusStatus(bool frontmost, const std::optional<ClaudeDesktopWindowContext> &context)
{
    if (context)
        return QStringLiteral("Focused ") + context->displayTitle();
    return frontmost ? QStringLiteral("Claude Desktop frontmost") : QStringLiteral("Waiting for Claude Desktop focus...");
}

QString codexFocusStatus(bool frontmost, const std::optional<CodexWindowContext> &context)
{
    if (context)
        return QStringLiteral("Focused ") + context->displayTitle();
    return frontmost ? QStringLiteral("Codex frontmost") : QStringLiteral("Waiting for Codex focus...");
}

QString t3CodeFocusStatus(bool frontmost, const std::optional<T3CodeWindowContext> &context)
{
    if (context)
        return QStringLiteral("Focused ") + context->displayTitle();
    return frontmost ? QStringLiteral("T3 Code frontmost") : QStringLiteral("Waiting for T3 Code focus...");
}

QList<StatusItem> buildStatusTiles(const StatusTileInputs &inputs)
{
    // The level follows the count: 0 is good, 1 to 5 neutral, 6 and more a warning.
    const qsizetype open = inputs.openTaskCount;
    StatusItem tasks{QUuid::createUuid(), QStringLiteral("Tasks"),
                     open > 0 ? QString::number(open) + QStringLiteral(" open") : QStringLiteral("All clear"),
                     open > 0 ? QStringLiteral("list.bullet.rectangle") : QStringLiteral("checkmark.circle.fill"),
                     open == 0 ? StatusLevel::good : open <= 5 ? StatusLevel::neutral : StatusLevel::warning};
    StatusItem sync{QUuid::createUuid(), QStringLiteral("Sync"), inputs.syncText, QStringLiteral("icloud.fill"),
                    StatusLevel::good};
    // A note of blanks only still counts as a note.
    const bool hasNote = !inputs.quickNote.isEmpty();
    StatusItem context{QUuid::createUuid(), QStringLiteral("Context"),
                       hasNote ? QStringLiteral("Notes ready") : QStringLiteral("No notes"),
                       QStringLiteral("text.bubble.fill"), hasNote ? StatusLevel::good : StatusLevel::warning};
    const auto &pane = inputs.focusedPane;
    // Session "work", window 2, pane 0 read "work:2.0". Without a pane the level is a warning,
    // whatever hasGitRoot says.
    StatusItem tmux{QUuid::createUuid(), QStringLiteral("Tmux"),
                    pane ? pane->sessionName + u':' + pane->windowIndex + u'.' + pane->paneIndex
                         : QStringLiteral("No pane"),
                    QStringLiteral("terminal.fill"),
                    !pane ? StatusLevel::warning : inputs.hasGitRoot ? StatusLevel::good : StatusLevel::neutral};
    return {tasks, sync, context, tmux};
}

bool haveSameStatusSignatures(const QList<StatusItem> &a, const QList<StatusItem> &b)
{
    // Also keeps b[i] in range in the loop, which counts by the size of a. Order matters: the same
    // tiles in another order count as different.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].title != b[i].title || a[i].detail != b[i].detail || a[i].iconName != b[i].iconName
            || a[i].level != b[i].level)
            return false;
    }
    return true;
}

} // namespace qm
