/*
 * Counts coding-agent sessions per agent and per project, and writes the sessions and the counts
 * as JSON. build() takes the finished session list, notes the first current session, groups all
 * sessions in one pass and then sorts the groups for display. The toJson() methods nest: the
 * response calls that of its summary and passes its sessions to recordsToJson(), as the summary
 * does with its two group lists. Nothing is recounted on writing, so a summary reflects the list
 * it was built from, not later changes to that list.
 */
#include "models/compiler_session_inventory_models.h"

#include "base/localized_compare.h"
#include "models/json_coding.h"

#include <QtCore/QHash>
#include <algorithm>

namespace qm {

QJsonObject CompilerSessionInventory::toJson() const
{
    QJsonObject object{
        {QStringLiteral("sessionKey"), sessionKey},
        {QStringLiteral("sessionName"), sessionName},
        {QStringLiteral("windowIndex"), windowIndex},
        {QStringLiteral("paneIndex"), paneIndex},
        {QStringLiteral("paneID"), paneID},
        {QStringLiteral("displayLabel"), displayLabel},
        {QStringLiteral("projectName"), projectName},
        {QStringLiteral("projectPath"), projectPath},
        {QStringLiteral("currentCommand"), currentCommand},
        {QStringLiteral("detectedBinary"), detectedBinary},
        {QStringLiteral("isCurrent"), isCurrent},
        {QStringLiteral("focusState"), focusState},
    };
    // These four may have no value, so they are added after the keys that are written in every
    // case.
    insertOptional(object, QLatin1StringView("lastFocusedAt"), lastFocusedAt, JsonDateStyle::Iso8601);
    insertOptional(object, QLatin1StringView("lastUnfocusedAt"), lastUnfocusedAt, JsonDateStyle::Iso8601);
    insertOptional(object, QLatin1StringView("lastActivityAt"), lastActivityAt, JsonDateStyle::Iso8601);
    insertOptional(object, QLatin1StringView("lastFocusAgeSeconds"), lastFocusAgeSeconds);
    return object;
}

QJsonObject CompilerSessionBinarySummary::toJson() const
{
    return QJsonObject{
        {QStringLiteral("detectedBinary"), detectedBinary},
        {QStringLiteral("sessionCount"), sessionCount},
    };
}

QJsonObject CompilerSessionProjectSummary::toJson() const
{
    return QJsonObject{
        {QStringLiteral("projectName"), projectName},
        {QStringLiteral("projectPath"), projectPath},
        {QStringLiteral("sessionCount"), sessionCount},
        {QStringLiteral("currentSessionCount"), currentSessionCount},
    };
}

// Two hashes map a group's key to its position in the result list, so a session finds its group by
// hash lookup instead of a search through the list. Empty input gives a total of 0, two empty
// lists and no current pane.
CompilerSessionInventorySummary CompilerSessionInventorySummary::build(const QList<CompilerSessionInventory> &sessions)
{
    CompilerSessionInventorySummary summary;
    summary.totalSessions = sessions.size();
    const auto current = std::find_if(sessions.cbegin(), sessions.cend(),
                                      [](const CompilerSessionInventory &session) { return session.isCurrent; });
    // Without a current session both optionals stay unset. When set, both come from the same
    // session, so pane ID and session key belong together.
    if (current != sessions.cend()) {
        summary.currentPaneID = current->paneID;
        summary.currentSessionKey = current->sessionKey;
    }

    // Groups in order of first appearance, so that equal keys keep inventory order.
    QHash<QString, qsizetype> binaryIndex;
    // Keyed by path alone, so projects that share a name but lie in different folders stay apart.
    QHash<QString, qsizetype> projectIndex;
    for (const CompilerSessionInventory &session : sessions) {
        const auto binary = binaryIndex.constFind(session.detectedBinary);
        if (binary == binaryIndex.cend()) {
            // The size before the append is the position the new group is about to take, so the
            // insert has to come first. For claude, codex, claude the hash holds 0 and 1, and the
            // third session raises entry 0 to a count of 2.
            binaryIndex.insert(session.detectedBinary, summary.byBinary.size());
            summary.byBinary.append(CompilerSessionBinarySummary{session.detectedBinary, 1});
        } else {
            ++summary.byBinary[*binary].sessionCount;
        }
        const auto project = projectIndex.constFind(session.projectPath);
        if (project == projectIndex.cend()) {
            projectIndex.insert(session.projectPath, summary.byProject.size());
            // The name comes from the first session with this path; a later session that gives
            // another name changes only the counts.
            summary.byProject.append(
                CompilerSessionProjectSummary{session.projectName, session.projectPath, 1, session.isCurrent ? 1 : 0});
        } else {
            CompilerSessionProjectSummary &entry = summary.byProject[*project];
            ++entry.sessionCount;
            if (session.isCurrent)
                ++entry.currentSessionCount;
        }
    }

    // Sorting moves the groups, so the positions kept in the hashes no longer hold from here on;
    // all counting has to be done before this.
    std::stable_sort(summary.byBinary.begin(), summary.byBinary.end(),
                     [](const CompilerSessionBinarySummary &a, const CompilerSessionBinarySummary &b) {
                         if (a.sessionCount != b.sessionCount)
                             return a.sessionCount > b.sessionCount;
                         return localizedStandardLess(a.detectedBinary, b.detectedBinary);
                     });
    std::stable_sort(summary.byProject.begin(), summary.byProject.end(),
                     [](const CompilerSessionProjectSummary &a, const CompilerSessionProjectSummary &b) {
                         // Current sessions outweigh the total: a project with 1 current session
                         // out of 1 comes before one with 0 out of 5.
                         if (a.currentSessionCount != b.currentSessionCount)
                             return a.currentSessionCount > b.currentSessionCount;
                         if (a.sessionCount != b.sessionCount)
                             return a.sessionCount > b.sessionCount;
                         return localizedStandardLess(a.projectName, b.projectName);
                     });
    return summary;
}

QJsonObject CompilerSessionInventorySummary::toJson() const
{
    QJsonObject object{
        {QStringLiteral("totalSessions"), totalSessions},
        {QStringLiteral("byBinary"), recordsToJson(byBinary)},
        {QStringLiteral("byProject"), recordsToJson(byProject)},
    };
    insertOptional(object, QLatin1StringView("currentPaneID"), currentPaneID);
    insertOptional(object, QLatin1StringView("currentSessionKey"), currentSessionKey);
    return object;
}

QJsonObject CompilerAPISessionsResponse::toJson() const
{
    // The summary and the sessions are written as held. Whoever fills the response has to build
    // the summary from the same list, or totalSessions will not match the number of sessions sent.
    return QJsonObject{
        {QStringLiteral("status"), QStringLiteral("ok")},
        {QStringLiteral("apiVersion"), 1},
        {QStringLiteral("generatedAt"), dateToJson(generatedAt, JsonDateStyle::Iso8601)},
        {QStringLiteral("summary"), summary.toJson()},
        {QStringLiteral("sessions"), recordsToJson(sessions)},
    };
}

} // namespace qm
