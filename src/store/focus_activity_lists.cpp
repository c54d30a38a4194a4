/*
 * Turns the store's raw lists into the short, bounded entries a focus snapshot carries. Each
 * builder takes from the head of its input, so the order the store keeps decides what survives the
 * limit; goals are the exception, being merged from three sessions and sorted first. Entry ids are
 * assembled from the values themselves, so the same input gives the same id on the next call. The
 * functions keep no state between calls, and empty input gives an empty list.
 */
#include "store/focus_activity_lists.h"

#include "base/number_text.h"

#include <algorithm>

namespace qm {

namespace {

// Swift's distant past, for a goal that carries no time at all.
constexpr Date distantPast = Date::fromReferenceSeconds(-63114076800.0);

// The last part of a goal's id. Another number format here would change the ids of goals already
// recorded, and the same goal would then look like a new one.
QString secondsSince1970Text(Date date)
{
    return shortestNumberText(date.secondsSince1970());
}

template <typename T>
QList<T> leading(const QList<T> &list, qsizetype limit)
{
    // QList::first() requires a count no larger than the list, so a short list has to be returned
    // whole.
    return list.size() <= limit ? list : list.first(limit);
}

QString toolStatusText(ToolCallStatus status)
{
    // The unknown status shares the final return with any value outside the enumerators, so the
    // text is never empty.
    switch (status) {
    case ToolCallStatus::succeeded: return QStringLiteral("succeeded");
    case ToolCallStatus::failed: return QStringLiteral("failed");
    case ToolCallStatus::unknown: break;
    }
    return QStringLiteral("unknown");
}

// The readable name, used only in a goal's detail text; ids use rawValue() of the source instead,
// so wording can change here without disturbing them.
QString agentName(AgentSessionSource source)
{
    switch (source) {
    case AgentSessionSource::claudeCode: return QStringLiteral("Claude Code");
    case AgentSessionSource::codex: return QStringLiteral("Codex");
    case AgentSessionSource::openCode: break;
    }
    return QStringLiteral("OpenCode");
}

// The counts of a status entry's file; a rename ("old -> new") is looked up by its new
// name, then among the stats as git prints renames.
std::optional<GitDiffStatEntry> lineCounts(const QString &name, const QHash<QString, GitDiffStatEntry> &byFile,
                                           const QList<GitDiffStatEntry> &stats)
{
    // The whole name is tried before it is split, so a file whose real name contains the arrow
    // still finds its counts.
    if (const auto found = byFile.constFind(name); found != byFile.cend())
        return *found;
    const qsizetype arrow = name.indexOf(QStringLiteral(" -> "));
    if (arrow < 0)
        return std::nullopt;
    // The separator is four characters long: "a.txt -> b.txt" has it at 5, so the new name starts
    // at 9.
    const QString oldName = name.left(arrow).trimmed();
    const QString newName = name.mid(arrow + 4).trimmed();
    if (const auto found = byFile.constFind(newName); found != byFile.cend())
        return *found;
    const QString gitForm = oldName + QStringLiteral(" => ") + newName;
    const QString statusForm = oldName + QStringLiteral(" -> ") + newName;
    for (const GitDiffStatEntry &entry : stats) {
        if (entry.fileName == gitForm || entry.fileName == statusForm || entry.fileName.contains(newName))
            return entry;
    }
    return std::nullopt;
}

// None of these characters is a hexadecimal digit, so stripping them from the front of a history
// line stops at the commit hash.
bool isGraphDrawing(QChar c)
{
    return c == u' ' || c == u'|' || c == u'/' || c == u'*' || c == u'\\' || c == u'_';
}

} // namespace

QList<FocusToolActivity> focusToolActivities(const QList<ToolCallTimelineEntry> &timeline)
{
    QList<FocusToolActivity> result;
    for (const ToolCallTimelineEntry &entry : leading(timeline, focusToolActivityLimit))
        result.append({entry.id(), entry.timestamp, entry.toolName, entry.detail, toolStatusText(entry.status)});
    return result;
}

QHash<QString, GitDiffStatEntry> gitDiffStatsByFile(const QList<GitDiffStatEntry> &stats)
{
    QHash<QString, GitDiffStatEntry> byFile;
    for (const GitDiffStatEntry &entry : stats) {
        auto found = byFile.find(entry.fileName);
        if (found == byFile.end()) {
            byFile.insert(entry.fileName, entry);
        } else {
            // Only the counts are summed; other fields stay those of the first entry. A file
            // listed with +3 -1 and again with +2 -0 ends up with +5 -1.
            found->additions += entry.additions;
            found->deletions += entry.deletions;
        }
    }
    return byFile;
}

QList<FocusGitActivity> focusGitActivities(const QList<GitStatusEntry> &statusEntries,
                                           const QList<GitDiffStatEntry> &diffStats)
{
    const QHash<QString, GitDiffStatEntry> byFile = gitDiffStatsByFile(diffStats);
    QList<FocusGitActivity> result;
    for (const GitStatusEntry &entry : leading(statusEntries, focusGitActivityLimit)) {
        const QString status = rawValue(entry.status);
        // The status is part of the id, so a file whose status changes becomes a different entry
        // for whoever compares ids. The three empty values are the line counts and the preview,
        // which stay absent, not zero or blank, when there is nothing to fill them with.
        FocusGitActivity activity{status + u'|' + entry.fileName, entry.fileName, status, std::nullopt,
                                  std::nullopt, std::nullopt, entry.modifiedAt};
        if (!entry.diff.isEmpty())
            activity.diffPreview = entry.diff;
        if (const auto counts = lineCounts(entry.fileName, byFile, diffStats)) {
            activity.additions = counts->additions;
            activity.deletions = counts->deletions;
        }
        result.append(activity);
    }
    return result;
}

QList<FocusCommitActivity> focusCommitActivities(const QStringList &gitHistory)
{
    QList<FocusCommitActivity> result;
    // The limit counts history lines, not commits: lines that hold only graph drawing, such as
    // "|/", use up a place and yield no entry. "| * abc123 Fix typo" becomes the id "abc123" with
    // the text "abc123 Fix typo"; a line without a space serves as both.
    for (const QString &line : leading(gitHistory, focusCommitActivityLimit)) {
        QStringView text = QStringView(line).trimmed();
        while (!text.isEmpty() && isGraphDrawing(text.front()))
            text = text.mid(1);
        text = text.trimmed();
        if (text.isEmpty())
            continue;
        const qsizetype space = text.indexOf(u' ');
        result.append({(space < 0 ? text : text.left(space)).toString(), text.toString()});
    }
    return result;
}

QList<FocusProcessActivity> focusProcessActivities(const QList<DevProcessEntry> &processes)
{
    // The probe lists every development process of the machine; a span records only the
    // project's own, or other work's programs (and the tokens in their command lines)
    // would land in this project's history and exports.
    QList<FocusProcessActivity> result;
    for (const DevProcessEntry &process : processes) {
        // The limit is checked against what was kept, not what was read, which is why leading()
        // does not fit here: after twenty unrelated processes, the project's own first one is
        // still recorded.
        if (result.size() == focusProcessActivityLimit)
            break;
        if (process.isProjectRelated)
            result.append({QString::number(process.pid) + u'|' + process.processName, process.processName,
                           process.commandLine});
    }
    return result;
}

QList<FocusGoalActivity> focusGoalActivities(const std::optional<AgentTranscriptSummary> &codex,
                                             const std::optional<AgentTranscriptSummary> &claude,
                                             const std::optional<AgentTranscriptSummary> &openCode)
{
    QList<FocusGoalActivity> entries;
    // Pointers spare copying the summaries into the initializer list. Their order matters too: it
    // decides which agent comes first among goals of equal time.
    for (const std::optional<AgentTranscriptSummary> *summary : {&codex, &claude, &openCode}) {
        if (!*summary)
            continue;
        QList<AgentGoalContext> goals = (*summary)->goalHistory;
        if ((*summary)->goal)
            goals.append(*(*summary)->goal);
        for (const AgentGoalContext &goal : goals) {
            // The most telling time wins: completion, then update, then creation, then the
            // session's own times. A goal with none of them gets the distant past and sorts behind
            // every dated one.
            const Date timestamp = goal.completedAt ? *goal.completedAt
                : goal.updatedAt                    ? *goal.updatedAt
                : goal.createdAt                    ? *goal.createdAt
                : (*summary)->updatedAt             ? *(*summary)->updatedAt
                : (*summary)->startedAt             ? *(*summary)->startedAt
                                                    : distantPast;
            const QString status = rawValue(goal.status);
            QStringList detailParts;
            // A missing model or completion leaves no stray separator: an open Codex goal without
            // a model has just "Codex" as its detail.
            for (const QString &part : {agentName((*summary)->source), (*summary)->model.value_or(QString()),
                                        goal.completedAt ? QStringLiteral("completed") : QString()}) {
                const QString trimmed = part.trimmed();
                if (!trimmed.isEmpty())
                    detailParts.append(trimmed);
            }
            FocusGoalActivity activity;
            activity.id = rawValue((*summary)->source) + u'|' + (*summary)->sessionID + u'|' + status + u'|'
                + secondsSince1970Text(timestamp);
            activity.timestamp = timestamp;
            activity.title = goal.text;
            activity.status = status;
            if (!detailParts.isEmpty())
                activity.detail = detailParts.join(QStringLiteral(" \u00B7 "));
            activity.tokensUsed = goal.tokensUsed;
            activity.timeUsedSeconds = goal.timeUsedSeconds;
            entries.append(activity);
        }
    }
    // Stability keeps goals of equal time in the order they were appended, history before the
    // current goal, so repeated calls list them alike.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FocusGoalActivity &a, const FocusGoalActivity &b) { return a.timestamp > b.timestamp; });
    QList<FocusGoalActivity> result;
    QSet<QString> seen;
    // A current goal may also stand in the history with the same status and time, and so the same
    // id; the first one is kept. Repeats are skipped without using up a place, so the limit counts
    // distinct ids.
    for (const FocusGoalActivity &entry : entries) {
        if (result.size() == focusGoalActivityLimit)
            break;
        if (seen.contains(entry.id))
            continue;
        seen.insert(entry.id);
        result.append(entry);
    }
    return result;
}

} // namespace qm
