/*
 * Maps pack kinds to their fixed texts and turns the pack records into JSON objects. The toJson of
 * a pack starts with packEnvelope, adds its own fields and calls on the toJson of its nested
 * records, which have no envelope. Required fields are written directly, and optional ones go
 * through the insertOptional helpers so that a missing value leaves no key. The word from rawValue
 * is used by the envelope, the parser and the path, so a change to it reaches all three.
 */
#include "models/compiler_context_pack_models.h"

#include "models/json_coding.h"

namespace qm {

namespace {

// The one date style for the whole file, used for required and optional dates alike, so that a
// reader needs a single date parser for a pack.
constexpr JsonDateStyle apiDates = JsonDateStyle::Iso8601;

// Callers add their fields to the returned object. They must not reuse these three keys, since
// QJsonObject::insert replaces the value of a key it already has. The kind is passed by hand and
// has to fit the calling struct; the compiler does not check it.
QJsonObject packEnvelope(CompilerContextPackKind kind, Date generatedAt)
{
    return QJsonObject{
        {QStringLiteral("pack"), rawValue(kind)},
        {QStringLiteral("version"), 1},
        {QStringLiteral("generatedAt"), dateToJson(generatedAt, apiDates)},
    };
}

// Fixes the date style, so that no caller has to pass it and none can pick another one.
void insertOptionalDate(QJsonObject &object, QLatin1StringView key, const std::optional<Date> &date)
{
    insertOptional(object, key, date, apiDates);
}

} // namespace

QString rawValue(CompilerContextPackKind kind)
{
    // There is no default label, so that a compiler with switch warnings on can point out a new
    // kind that has no case.
    switch (kind) {
    case CompilerContextPackKind::status: return QStringLiteral("status");
    case CompilerContextPackKind::diff: return QStringLiteral("diff");
    case CompilerContextPackKind::debug: return QStringLiteral("debug");
    case CompilerContextPackKind::handoff: return QStringLiteral("handoff");
    case CompilerContextPackKind::activity: return QStringLiteral("activity");
    }
    // Reached only by a value outside the enumerators, such as one made by a cast. It then reads
    // as "status", while title and detail return a null string.
    return QStringLiteral("status");
}

std::optional<CompilerContextPackKind> compilerContextPackKindFromRawValue(QStringView raw)
{
    // Compares with rawValue instead of keeping a second table, so the two functions cannot drift
    // apart. "debug" matches on the third round; "Debug" or an empty text matches nothing and
    // gives nullopt. A kind that is missing from the array is not found, even if rawValue knows
    // it.
    for (const CompilerContextPackKind kind : allCompilerContextPackKinds) {
        if (raw == rawValue(kind))
            return kind;
    }
    return std::nullopt;
}

// Kept apart from rawValue, so the wording shown to people can change without changing paths or
// JSON values.
QString compilerPackTitle(CompilerContextPackKind kind)
{
    switch (kind) {
    case CompilerContextPackKind::status: return QStringLiteral("Status");
    case CompilerContextPackKind::diff: return QStringLiteral("Diff");
    case CompilerContextPackKind::debug: return QStringLiteral("Debug");
    case CompilerContextPackKind::handoff: return QStringLiteral("Handoff");
    case CompilerContextPackKind::activity: return QStringLiteral("Activity");
    }
    return QString();
}

QString compilerPackDetail(CompilerContextPackKind kind)
{
    switch (kind) {
    case CompilerContextPackKind::status:
        return QStringLiteral("Tiny snapshot of the current pane, repo, and agent state.");
    case CompilerContextPackKind::diff:
        return QStringLiteral("Changed files and diff stats for the active project.");
    case CompilerContextPackKind::debug:
        return QStringLiteral("Recent warning state and tool activity for debugging.");
    case CompilerContextPackKind::handoff:
        return QStringLiteral("Journal, next actions, and suggested commands for another agent.");
    case CompilerContextPackKind::activity:
        // The two literals are joined as they stand, so the space before the closing quote is
        // needed to part "session" from "context".
        return QStringLiteral("Cross-project daily activity with focus time, commits, file changes, and live session "
                              "context.");
    }
    return QString();
}

QString compilerContextPackPath(CompilerContextPackKind kind)
{
    // For handoff this gives "/v1/compiler/packs/handoff". It is a path without a host, and its
    // last part is what compilerContextPackKindFromRawValue accepts.
    return QStringLiteral("/v1/compiler/packs/") + rawValue(kind);
}

QJsonObject CompilerProjectContext::toJson() const
{
    // The name has a key even when it is empty; path and branch have one only when they hold a
    // value.
    QJsonObject object{{QStringLiteral("name"), name}};
    insertOptional(object, QLatin1StringView("path"), path);
    insertOptional(object, QLatin1StringView("branch"), branch);
    return object;
}

QJsonObject CompilerPaneContext::toJson() const
{
    // The window and pane indexes are strings in the struct, so they come out as JSON strings, "0"
    // and not 0.
    return QJsonObject{
        {QStringLiteral("sessionName"), sessionName},       {QStringLiteral("windowIndex"), windowIndex},
        {QStringLiteral("paneIndex"), paneIndex},           {QStringLiteral("paneID"), paneID},
        {QStringLiteral("currentPath"), currentPath},       {QStringLiteral("currentCommand"), currentCommand},
        {QStringLiteral("detectedBinary"), detectedBinary},
    };
}

QJsonObject CompilerFocusDelta::toJson() const
{
    QJsonObject object{
        {QStringLiteral("toolCallDelta"), toolCallDelta},
        {QStringLiteral("agentTodoDelta"), agentTodoDelta},
        {QStringLiteral("gitStatusDelta"), gitStatusDelta},
    };
    insertOptional(object, QLatin1StringView("previousSessionName"), previousSessionName);
    insertOptional(object, QLatin1StringView("previousWindowIndex"), previousWindowIndex);
    insertOptional(object, QLatin1StringView("previousPaneIndex"), previousPaneIndex);
    insertOptionalDate(object, QLatin1StringView("lastUnfocusedAt"), lastUnfocusedAt);
    // An optional that holds 0 is not the same as one without a value: the first is written as 0,
    // the second has no key. A reader can thus tell no time away from an unknown time.
    insertOptional(object, QLatin1StringView("timeAwaySeconds"), timeAwaySeconds);
    return object;
}

QJsonObject CompilerRepoSnapshot::toJson() const
{
    // Both counts are written even when they are 0, so a reader need not handle a missing count.
    QJsonObject object{
        {QStringLiteral("dirtyFileCount"), dirtyFileCount},
        {QStringLiteral("diffStatCount"), diffStatCount},
    };
    insertOptional(object, QLatin1StringView("diffSummary"), diffSummary);
    insertOptionalDate(object, QLatin1StringView("lastUpdatedAt"), lastUpdatedAt);
    return object;
}

QJsonObject CompilerAgentSnapshot::toJson() const
{
    QJsonObject object{
        {QStringLiteral("openTodoCount"), openTodoCount},
        {QStringLiteral("toolCallCount"), toolCallCount},
        {QStringLiteral("configAvailable"), configAvailable},
    };
    insertOptional(object, QLatin1StringView("latestToolName"), latestToolName);
    insertOptionalDate(object, QLatin1StringView("lastUpdatedAt"), lastUpdatedAt);
    return object;
}

QJsonObject CompilerFocusSnapshot::toJson() const
{
    QJsonObject object{{QStringLiteral("statusText"), statusText}};
    insertOptional(object, QLatin1StringView("source"), source);
    // Here the delta lies inside the "focus" object of the status pack. The handoff pack has the
    // same record under the same key, but at its top level.
    insertOptionalRecord(object, QLatin1StringView("sinceLastFocus"), sinceLastFocus);
    return object;
}

QJsonObject CompilerStatusPack::toJson() const
{
    QJsonObject object = packEnvelope(CompilerContextPackKind::status, generatedAt);
    object.insert(QStringLiteral("project"), project.toJson());
    // The pane is the one part of this pack that can be missing. The other four are written as
    // objects even when their fields still have their defaults.
    insertOptionalRecord(object, QLatin1StringView("pane"), pane);
    object.insert(QStringLiteral("repo"), repo.toJson());
    object.insert(QStringLiteral("agent"), agent.toJson());
    object.insert(QStringLiteral("focus"), focus.toJson());
    return object;
}

QJsonObject CompilerHandoffPack::toJson() const
{
    QJsonObject object = packEnvelope(CompilerContextPackKind::handoff, generatedAt);
    object.insert(QStringLiteral("project"), project.toJson());
    insertOptionalRecord(object, QLatin1StringView("pane"), pane);
    insertOptional(object, QLatin1StringView("journalMarkdown"), journalMarkdown);
    // An empty list becomes an empty array, so both keys are there in either case.
    object.insert(QStringLiteral("nextActions"), QJsonArray::fromStringList(nextActions));
    object.insert(QStringLiteral("suggestedCommands"), QJsonArray::fromStringList(suggestedCommands));
    insertOptionalRecord(object, QLatin1StringView("sinceLastFocus"), sinceLastFocus);
    return object;
}

QJsonObject CompilerChangedFile::toJson() const
{
    return QJsonObject{
        {QStringLiteral("path"), path},
        {QStringLiteral("status"), status},
        {QStringLiteral("diffSnippet"), diffSnippet},
    };
}

QJsonObject CompilerDiffStat::toJson() const
{
    return QJsonObject{
        {QStringLiteral("fileName"), fileName},
        {QStringLiteral("additions"), additions},
        {QStringLiteral("deletions"), deletions},
    };
}

QJsonObject CompilerDiffPack::toJson() const
{
    QJsonObject object = packEnvelope(CompilerContextPackKind::diff, generatedAt);
    // Path and branch stand at the top level here, not in a "project" object as in the status and
    // handoff packs, and there is no project name.
    insertOptional(object, QLatin1StringView("projectPath"), projectPath);
    insertOptional(object, QLatin1StringView("branch"), branch);
    insertOptional(object, QLatin1StringView("summary"), summary);
    // Files and stats are two independent lists, one naming its entries by "path" and the other by
    // "fileName". Nothing here pairs them or checks that they have the same length.
    object.insert(QStringLiteral("changedFiles"), recordsToJson(changedFiles));
    object.insert(QStringLiteral("diffStats"), recordsToJson(diffStats));
    return object;
}

QJsonObject CompilerDiagnostic::toJson() const
{
    return QJsonObject{
        {QStringLiteral("title"), title},
        {QStringLiteral("detail"), detail},
        {QStringLiteral("level"), level},
    };
}

QJsonObject CompilerDebugEvent::toJson() const
{
    return QJsonObject{
        {QStringLiteral("source"), source},
        {QStringLiteral("timestamp"), dateToJson(timestamp, apiDates)},
        {QStringLiteral("title"), title},
        {QStringLiteral("detail"), detail},
        {QStringLiteral("status"), status},
    };
}

QJsonObject CompilerDebugPack::toJson() const
{
    QJsonObject object = packEnvelope(CompilerContextPackKind::debug, generatedAt);
    insertOptional(object, QLatin1StringView("projectPath"), projectPath);
    // The four status texts are plain strings and keep their keys even when empty; only the
    // project path can be absent.
    object.insert(QStringLiteral("tmuxStatus"), tmuxStatus);
    object.insert(QStringLiteral("claudeStatus"), claudeStatus);
    object.insert(QStringLiteral("codexStatus"), codexStatus);
    object.insert(QStringLiteral("openCodeStatus"), openCodeStatus);
    object.insert(QStringLiteral("diagnostics"), recordsToJson(diagnostics));
    object.insert(QStringLiteral("recentEvents"), recordsToJson(recentEvents));
    return object;
}

QJsonObject CompilerActivitySummary::toJson() const
{
    // The totals are written as stored and not summed from the projects here. Whoever fills the
    // struct has to keep them in step with the project list.
    return QJsonObject{
        {QStringLiteral("projectCount"), projectCount},
        {QStringLiteral("totalFocusSecondsToday"), totalFocusSecondsToday},
        {QStringLiteral("totalFocusSpanCount"), totalFocusSpanCount},
        {QStringLiteral("totalCommitsToday"), totalCommitsToday},
        {QStringLiteral("totalLinesAdded"), totalLinesAdded},
        {QStringLiteral("totalLinesRemoved"), totalLinesRemoved},
    };
}

QJsonObject CompilerActivityCommit::toJson() const
{
    // Carries its repository's name and path, so that a commit can also be read in the list at the
    // top of the pack, outside any project.
    return QJsonObject{
        {QStringLiteral("repoName"), repoName},
        {QStringLiteral("repoPath"), repoPath},
        {QStringLiteral("commitHash"), commitHash},
        {QStringLiteral("subject"), subject},
        {QStringLiteral("authoredAt"), dateToJson(authoredAt, apiDates)},
    };
}

QJsonObject CompilerActivityFileChange::toJson() const
{
    QJsonObject object{
        {QStringLiteral("path"), path},
        {QStringLiteral("status"), status},
    };
    // A change without a preview has no key, unlike the diffSnippet of CompilerChangedFile, which
    // is written even when empty.
    insertOptional(object, QLatin1StringView("diffPreview"), diffPreview);
    return object;
}

QJsonObject CompilerProjectActivity::toJson() const
{
    QJsonObject object{
        {QStringLiteral("projectName"), projectName},
        {QStringLiteral("projectPath"), projectPath},
        {QStringLiteral("focusSecondsToday"), focusSecondsToday},
        {QStringLiteral("focusSpanCount"), focusSpanCount},
        {QStringLiteral("liveSessionCount"), liveSessionCount},
        {QStringLiteral("commitsToday"), commitsToday},
        {QStringLiteral("linesAdded"), linesAdded},
        {QStringLiteral("linesRemoved"), linesRemoved},
        {QStringLiteral("recentCommits"), recordsToJson(recentCommits)},
        {QStringLiteral("recentFileChanges"), recordsToJson(recentFileChanges)},
    };
    // A project without a value for one of these three loses just that key. The counts and both
    // lists above are written in any case.
    insertOptional(object, QLatin1StringView("githubRepo"), githubRepo);
    insertOptionalDate(object, QLatin1StringView("lastFocusedAt"), lastFocusedAt);
    insertOptional(object, QLatin1StringView("latestSessionLabel"), latestSessionLabel);
    return object;
}

QJsonObject CompilerActivityPack::toJson() const
{
    QJsonObject object = packEnvelope(CompilerContextPackKind::activity, generatedAt);
    insertOptional(object, QLatin1StringView("currentProjectPath"), currentProjectPath);
    object.insert(QStringLiteral("summary"), summary.toJson());
    object.insert(QStringLiteral("projects"), recordsToJson(projects));
    // Stands beside the recentCommits inside each project. The two lists are written
    // independently, so one commit may appear in both.
    object.insert(QStringLiteral("recentCommits"), recordsToJson(recentCommits));
    return object;
}

} // namespace qm
