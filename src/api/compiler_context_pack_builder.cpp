/*
 * Turns one copied store state into five JSON packs: status, diff, debug, handoff and activity.
 * Each has a pack function, which picks and caps fields from the state, and a preview function,
 * which adds a one-line summary and the encoded text. preview() chooses between them by kind, and
 * previews() runs through the list of kinds. After fromStore() has made the copy, nothing here
 * goes back to the store or keeps state between calls. The time is passed in, so a pack depends
 * only on its arguments.
 */
#include "api/compiler_context_pack_builder.h"

#include "base/characters.h"
#include "base/number_text.h"
#include "models/json_coding.h"
#include "store/focus_arbitration.h"
#include "store/sidebar_store.h"

#include <cmath>

namespace qm {

namespace {

const QString bullet = QStringLiteral(" \u2022 ");

qsizetype openTodoCount(const QList<AgentTodoItem> &items)
{
    // Whatever is not completed counts as open. handoffPack() uses the same test for its next
    // actions, so change both together.
    return std::count_if(items.cbegin(), items.cend(),
                         [](const AgentTodoItem &item) { return item.status != AgentTodoStatus::completed; });
}

CompilerProjectContext projectContext(const SidebarStoreState &state)
{
    return CompilerProjectContext{currentProjectName(state), currentProjectPath(state), state.tmuxGitBranch};
}

QString gitStatusLetter(GitFileStatus status)
{
    return rawValue(status);
}

QString diffSnippet(const QString &diff)
{
    using CompilerContextPackBuilder::diffSnippetCharacterLimit;
    // A diff of exactly 320 characters is returned untouched; one of 321 is cut to 320 and gets a
    // line break and an ellipsis, so the result can be slightly longer than the limit. The break
    // keeps the ellipsis off the diff's last line.
    if (characterCount(diff) <= diffSnippetCharacterLimit)
        return diff;
    return prefixCharacters(diff, diffSnippetCharacterLimit) + QStringLiteral("\n\u2026");
}

CompilerActivityCommit activityCommit(const GlobalGitCommitActivity &commit)
{
    return CompilerActivityCommit{commit.repoName, commit.repoPath, commit.commitHash, commit.subject,
                                  commit.authoredAt};
}

CompilerProjectActivity projectActivity(const GlobalProjectActivitySummary &row)
{
    using namespace CompilerContextPackBuilder;
    CompilerProjectActivity project;
    project.projectName = row.projectName;
    project.projectPath = row.projectPath;
    project.githubRepo = row.githubRepo;
    // Rounded for each project on its own, so the listed values need not add up to the total in
    // activityPack().
    project.focusSecondsToday = roundedSeconds(row.focusSecondsToday);
    project.focusSpanCount = row.focusSpanCount;
    project.lastFocusedAt = row.lastFocusedAt;
    project.liveSessionCount = row.liveSessionCount;
    project.latestSessionLabel = row.latestSessionLabel;
    project.commitsToday = row.commitsToday;
    project.linesAdded = row.linesAdded;
    project.linesRemoved = row.linesRemoved;
    // QList::first(n) requires n to be no larger than the list, so the limit is clamped to the
    // size: 3 commits under a limit of 8 give first(3). The other capped loops here rely on the
    // same clamp.
    for (const GlobalGitCommitActivity &commit : row.recentCommits.first(
             std::min(row.recentCommits.size(), activityProjectCommitLimit)))
        project.recentCommits.append(activityCommit(commit));
    for (const FocusGitActivity &change : row.recentFileChanges.first(
             std::min(row.recentFileChanges.size(), activityProjectFileChangeLimit)))
        project.recentFileChanges.append(
            CompilerActivityFileChange{change.fileName, change.status, change.diffPreview});
    return project;
}

bool isShellSafe(QChar character)
{
    // Tests ASCII ranges rather than QChar::isLetter(), so accented letters count as unsafe and
    // merely cause quoting. A character outside the basic plane arrives as two surrogates, and
    // neither passes.
    const char16_t c = character.unicode();
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return true;
    // Characters that a shell would expand or split on, such as a space, $, *, ; and ~, must stay
    // out of this set, because shellQuoted() leaves text made only of these characters bare.
    return QStringView(u"_./%+,:@=-").contains(character);
}

} // namespace

CompilerContextPackInputs CompilerContextPackInputs::fromStore(const SidebarStore &store)
{
    // The module content starts as nullopt and stays so when the store has no record, which
    // handoffPack() treats as no journal.
    CompilerContextPackInputs inputs{store.state(), std::nullopt};
    if (const std::optional<AgentEditableModuleRecord> &record = store.agentEditableModuleRecord())
        inputs.agentEditableModuleContent = record->content;
    return inputs;
}

namespace CompilerContextPackBuilder {

qint64 roundedSeconds(double seconds)
{
    // llround has no defined result for NaN or infinity, so both become 0. Finite values round to
    // nearest: 2.5 gives 3 and -2.5 gives -3.
    if (!std::isfinite(seconds))
        return 0;
    return qint64(std::llround(seconds));
}

QString encoded(const QJsonObject &pack)
{
    const QByteArray bytes = prettyJson(pack);
    if (bytes.isEmpty())
        return QStringLiteral("{}");
    return QString::fromUtf8(bytes);
}

QString compilerDurationText(qint64 seconds)
{
    // Integer division drops the spare seconds: 3599 gives 59 minutes and 3660 gives 61, shown as
    // "1h 1m". The test against 60 also catches negative input, where -120 would otherwise pass on
    // -2 minutes.
    return hoursAndMinutesText(seconds < 60 ? 0 : seconds / 60);
}

QString shellQuoted(const QString &text)
{
    // all_of is true for an empty range, so the empty text needs its own test. It falls through to
    // '' and remains an argument instead of vanishing from the command.
    if (!text.isEmpty() && std::all_of(text.cbegin(), text.cend(), isShellSafe))
        return text;
    QString quoted = text;
    // Inside single quotes a shell has no escape, so each quote closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'. This must run before the outer quotes are
    // added, or they would be replaced too.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

std::optional<CompilerPaneContext> paneContext(const std::optional<TmuxPaneContext> &pane)
{
    if (!pane)
        return std::nullopt;
    // Filled by position, so the order here must follow the member order of CompilerPaneContext.
    return CompilerPaneContext{pane->sessionName, pane->windowIndex,    pane->paneIndex,
                               pane->paneID,      pane->currentPath,    pane->currentCommand,
                               rawValue(pane->detectedBinary)};
}

std::optional<CompilerFocusDelta> focusSnapshot(const std::optional<SinceLastFocusSummary> &summary)
{
    if (!summary)
        return std::nullopt;
    CompilerFocusDelta delta;
    delta.previousSessionName = summary->previousSessionName;
    delta.previousWindowIndex = summary->previousWindowIndex;
    delta.previousPaneIndex = summary->previousPaneIndex;
    delta.lastUnfocusedAt = summary->lastUnfocusedAt;
    // Without a time away the field keeps its default, so an unknown duration is not rounded into
    // a number.
    if (summary->timeAway)
        delta.timeAwaySeconds = roundedSeconds(*summary->timeAway);
    delta.toolCallDelta = summary->toolCallDelta;
    delta.agentTodoDelta = summary->agentTodoDelta;
    delta.gitStatusDelta = summary->gitStatusDelta;
    return delta;
}

QStringList suggestedCommands(const CompilerContextPackInputs &inputs)
{
    QStringList commands;
    // The git command names no path and depends on the cd before it, so the two are added together
    // or not at all. A path such as /w/my app gives cd '/w/my app'.
    if (const std::optional<QString> path = currentProjectPath(inputs.state)) {
        commands.append(QStringLiteral("cd ") + shellQuoted(*path));
        commands.append(QStringLiteral("git status --short"));
    }
    if (const std::optional<TmuxPaneContext> &pane = inputs.state.tmuxFocusedPane) {
        commands.append(QStringLiteral("tmux attach -t ") + shellQuoted(pane->sessionName));
        // A tmux pane ID such as %3 stays unquoted, since % is in the safe set.
        commands.append(QStringLiteral("tmux select-pane -t ") + shellQuoted(pane->paneID));
    }
    // Keeps the first of equal commands, so the order, with cd ahead of git, survives.
    commands.removeDuplicates();
    return commands;
}

CompilerStatusPack statusPack(const CompilerContextPackInputs &inputs, Date now)
{
    const SidebarStoreState &state = inputs.state;
    CompilerStatusPack pack;
    pack.generatedAt = now;
    pack.project = projectContext(state);
    pack.pane = paneContext(state.tmuxFocusedPane);
    // The counts in this pack cover the whole lists; no limit applies here.
    pack.repo.dirtyFileCount = state.tmuxGitStatusEntries.size();
    pack.repo.diffSummary = state.tmuxGitDiffSummary;
    pack.repo.diffStatCount = state.tmuxGitDiffStats.size();
    pack.repo.lastUpdatedAt = state.tmuxLastUpdatedAt;
    pack.agent.openTodoCount = openTodoCount(state.agentTodoItems);
    pack.agent.toolCallCount = state.toolCallTimeline.size();
    // first() must not be called on an empty list. Taking the first entry as the latest relies on
    // the timeline running newest first.
    if (!state.toolCallTimeline.isEmpty())
        pack.agent.latestToolName = state.toolCallTimeline.first().toolName;
    pack.agent.configAvailable = state.agentCLIConfig.has_value();
    pack.agent.lastUpdatedAt = state.agentContextLastUpdatedAt;
    pack.focus.source = state.tmuxDetectionSource;
    pack.focus.statusText = state.tmuxStatusText;
    pack.focus.sinceLastFocus = focusSnapshot(state.sinceLastFocusSummary);
    return pack;
}

CompilerDiffPack diffPack(const CompilerContextPackInputs &inputs, Date now)
{
    const SidebarStoreState &state = inputs.state;
    CompilerDiffPack pack;
    pack.generatedAt = now;
    pack.projectPath = currentProjectPath(state);
    pack.branch = state.tmuxGitBranch;
    pack.summary = state.tmuxGitDiffSummary;
    // The two lists are capped separately, each from its own source, so a file may appear in one
    // and not in the other.
    for (const GitStatusEntry &entry :
         state.tmuxGitStatusEntries.first(std::min(state.tmuxGitStatusEntries.size(), diffFileLimit)))
        pack.changedFiles.append(
            CompilerChangedFile{entry.fileName, gitStatusLetter(entry.status), diffSnippet(entry.diff)});
    for (const GitDiffStatEntry &stat :
         state.tmuxGitDiffStats.first(std::min(state.tmuxGitDiffStats.size(), diffFileLimit)))
        pack.diffStats.append(CompilerDiffStat{stat.fileName, stat.additions, stat.deletions});
    return pack;
}

CompilerDebugPack debugPack(const CompilerContextPackInputs &inputs, Date now)
{
    const SidebarStoreState &state = inputs.state;
    CompilerDebugPack pack;
    pack.generatedAt = now;
    pack.projectPath = currentProjectPath(state);
    pack.tmuxStatus = state.tmuxStatusText;
    pack.claudeStatus = state.claudeStatusText;
    pack.codexStatus = state.codexStatusText;
    pack.openCodeStatus = state.openCodeStatusText;
    // The limit counts accepted tiles, not visited ones: 20 tiles with 3 warnings give 3
    // diagnostics. Tiles keep the store's order and are not ranked by level, so a critical tile
    // that follows eight warnings is left out.
    for (const StatusItem &tile : state.statuses) {
        if (pack.diagnostics.size() >= debugDiagnosticLimit)
            break;
        if (tile.level == StatusLevel::warning || tile.level == StatusLevel::critical)
            pack.diagnostics.append(CompilerDiagnostic{tile.title, tile.detail, rawValue(tile.level)});
    }
    for (const ToolCallTimelineEntry &entry :
         state.toolCallTimeline.first(std::min(state.toolCallTimeline.size(), debugEventLimit))) {
        pack.recentEvents.append(CompilerDebugEvent{rawValue(entry.source), entry.timestamp, entry.toolName,
                                                    entry.detail, rawValue(entry.status)});
    }
    return pack;
}

CompilerHandoffPack handoffPack(const CompilerContextPackInputs &inputs, Date now)
{
    const SidebarStoreState &state = inputs.state;
    CompilerHandoffPack pack;
    // Completed items do not use up the limit: 5 completed items followed by 14 open ones give the
    // first 12 open ones.
    for (const AgentTodoItem &item : state.agentTodoItems) {
        if (pack.nextActions.size() >= handoffNextActionLimit)
            break;
        if (item.status != AgentTodoStatus::completed)
            pack.nextActions.append(item.text);
    }
    pack.generatedAt = now;
    pack.project = projectContext(state);
    pack.pane = paneContext(state.tmuxFocusedPane);
    if (inputs.agentEditableModuleContent) {
        // A journal of nothing but whitespace is treated like a missing one, so the field is set
        // only when there is text to show.
        const QString journal = inputs.agentEditableModuleContent->trimmed();
        if (!journal.isEmpty())
            pack.journalMarkdown = journal;
    }
    pack.suggestedCommands = suggestedCommands(inputs);
    pack.sinceLastFocus = focusSnapshot(state.sinceLastFocusSummary);
    return pack;
}

CompilerActivityPack activityPack(const CompilerContextPackInputs &inputs, Date now)
{
    const SidebarStoreState &state = inputs.state;
    const QList<GlobalProjectActivitySummary> &rows = state.globalProjectActivities;
    CompilerActivityPack pack;
    // Takes the first rows in the store's order without sorting, so that order decides which
    // projects are listed.
    for (const GlobalProjectActivitySummary &row : rows.first(std::min(rows.size(), activityProjectLimit)))
        pack.projects.append(projectActivity(row));
    pack.generatedAt = now;
    pack.currentProjectPath = currentProjectPath(state);
    // The totals cover every row, not only the listed ones; the focus time is summed
    // before rounding.
    double focusSeconds = 0;
    // With 20 rows the pack lists 16 projects, while these sums and projectCount cover all 20.
    for (const GlobalProjectActivitySummary &row : rows) {
        focusSeconds += row.focusSecondsToday;
        pack.summary.totalFocusSpanCount += row.focusSpanCount;
        pack.summary.totalCommitsToday += row.commitsToday;
        pack.summary.totalLinesAdded += row.linesAdded;
        pack.summary.totalLinesRemoved += row.linesRemoved;
    }
    pack.summary.projectCount = rows.size();
    // Two projects with 0.4 seconds each show 0 in their own rows, but 0.8 in total rounds to 1
    // here.
    pack.summary.totalFocusSecondsToday = roundedSeconds(focusSeconds);
    const QList<GlobalGitCommitActivity> &commits = state.globalGitRecentCommits;
    // Comes from the store's global commit list, not from the projects above, so a commit can
    // appear in both places.
    for (const GlobalGitCommitActivity &commit : commits.first(std::min(commits.size(), activityRecentCommitLimit)))
        pack.recentCommits.append(activityCommit(commit));
    return pack;
}

CompilerContextPackPreview statusPreview(const CompilerContextPackInputs &inputs, Date now)
{
    const CompilerStatusPack pack = statusPack(inputs, now);
    const QString summary = QString::number(pack.agent.openTodoCount) + QStringLiteral(" open todo") + bullet
        + QString::number(pack.agent.toolCallCount) + QStringLiteral(" tool calls") + bullet
        + QString::number(pack.repo.dirtyFileCount) + QStringLiteral(" dirty files");
    return {CompilerContextPackKind::status, summary, encoded(pack.toJson())};
}

// With 30 changed files the summary says "30 changed files" while the pack holds 24, so a reader
// can tell that the list was cut.
CompilerContextPackPreview diffPreview(const CompilerContextPackInputs &inputs, Date now)
{
    const CompilerDiffPack pack = diffPack(inputs, now);
    // Counted over the store's whole lists, not the capped ones.
    const QString summary = QString::number(inputs.state.tmuxGitStatusEntries.size()) + QStringLiteral(" changed files")
        + bullet + QString::number(inputs.state.tmuxGitDiffStats.size()) + QStringLiteral(" diff stats");
    return {CompilerContextPackKind::diff, summary, encoded(pack.toJson())};
}

CompilerContextPackPreview debugPreview(const CompilerContextPackInputs &inputs, Date now)
{
    const CompilerDebugPack pack = debugPack(inputs, now);
    // Counted after the limits, unlike in diffPreview(), so the summary never goes beyond 8
    // diagnostics and 12 events even when the store has more.
    const QString summary = QString::number(pack.diagnostics.size()) + QStringLiteral(" diagnostics") + bullet
        + QString::number(pack.recentEvents.size()) + QStringLiteral(" recent events");
    return {CompilerContextPackKind::debug, summary, encoded(pack.toJson())};
}

CompilerContextPackPreview handoffPreview(const CompilerContextPackInputs &inputs, Date now)
{
    const CompilerHandoffPack pack = handoffPack(inputs, now);
    // Also counted after the limit: 14 open items read as "12 next actions".
    const QString summary = QString::number(pack.nextActions.size()) + QStringLiteral(" next actions") + bullet
        + QString::number(pack.suggestedCommands.size()) + QStringLiteral(" suggested commands");
    return {CompilerContextPackKind::handoff, summary, encoded(pack.toJson())};
}

CompilerContextPackPreview activityPreview(const CompilerContextPackInputs &inputs, Date now)
{
    // The summary uses the pack's totals, so it includes projects beyond the listed ones. For 3
    // projects, 5 commits and 4500 seconds, the time is 75 minutes and the text ends in "1h 15m
    // focused".
    const CompilerActivityPack pack = activityPack(inputs, now);
    // The words stay plural for every count ("1 projects").
    const QString summary = QString::number(pack.summary.projectCount) + QStringLiteral(" projects") + bullet
        + QString::number(pack.summary.totalCommitsToday) + QStringLiteral(" commits") + bullet
        + compilerDurationText(pack.summary.totalFocusSecondsToday) + QStringLiteral(" focused");
    return {CompilerContextPackKind::activity, summary, encoded(pack.toJson())};
}

CompilerContextPackPreview preview(CompilerContextPackKind kind, const CompilerContextPackInputs &inputs, Date now)
{
    // There is no default case, so a compiler that checks enum switches can point out a kind added
    // without a preview.
    switch (kind) {
    case CompilerContextPackKind::status: return statusPreview(inputs, now);
    case CompilerContextPackKind::diff: return diffPreview(inputs, now);
    case CompilerContextPackKind::debug: return debugPreview(inputs, now);
    case CompilerContextPackKind::handoff: return handoffPreview(inputs, now);
    case CompilerContextPackKind::activity: return activityPreview(inputs, now);
    }
    // Reached only by a value outside the cases above, which gets the status pack so that a result
    // is still returned.
    return statusPreview(inputs, now);
}

QList<CompilerContextPackPreview> previews(const CompilerContextPackInputs &inputs, Date now)
{
    QList<CompilerContextPackPreview> result;
    // Every pack gets the same time, so packs of one call carry equal stamps. Each is fully built
    // and encoded, although a caller may need only the summaries.
    for (const CompilerContextPackKind kind : allCompilerContextPackKinds)
        result.append(preview(kind, inputs, now));
    return result;
}

} // namespace CompilerContextPackBuilder

} // namespace qm
