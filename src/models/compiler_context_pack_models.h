/*
 * Defines the kinds of pack, the functions that map a kind to its texts, and the records that
 * packs are made of. Packs hold their nested records by value, so a pack is a snapshot on its own
 * and equality compares it in depth. A pack becomes JSON through toJson, and a preview holds such
 * a document as text beside its kind and summary. A new kind needs an enumerator, a place in the
 * array and a case in each text switch.
 */
#pragma once

// The context packs of the compiler API: small JSON documents that tell another agent
// what the user works on now. Every pack opens with "pack" (its kind), "version" (1)
// and "generatedAt"; optional fields without a value have no key, lists are always
// written, dates are ISO 8601 text in UTC.

#include "base/date.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <optional>

namespace qm {

// In the order in which the packs are built and listed everywhere.
enum class CompilerContextPackKind { status, diff, debug, handoff, activity };

// The size is written out, so a sixth entry does not compile until the 5 is raised. Raising it
// without adding an entry would fill the gap with the enumerator of value 0, and status would
// appear twice. An enumerator left out here compiles too, but its text is then not recognised.
inline constexpr std::array<CompilerContextPackKind, 5> allCompilerContextPackKinds{
    CompilerContextPackKind::status, CompilerContextPackKind::diff, CompilerContextPackKind::debug,
    CompilerContextPackKind::handoff, CompilerContextPackKind::activity};

// The word that stands for the kind in JSON and in paths. It is a written-out literal, so renaming
// an enumerator does not change it.
QString rawValue(CompilerContextPackKind kind);
// Exact, case-sensitive.
std::optional<CompilerContextPackKind> compilerContextPackKindFromRawValue(QStringView raw);
// "Status", "Diff"...: shown by the service index and the Settings window.
QString compilerPackTitle(CompilerContextPackKind kind);
// One sentence for the index entry; a null string for a value outside the enum.
QString compilerPackDetail(CompilerContextPackKind kind);
// "/v1/compiler/packs/<kind>".
QString compilerContextPackPath(CompilerContextPackKind kind);

// A built pack: its one-line summary of counts and its whole JSON text.
struct CompilerContextPackPreview {
    // A default-constructed preview passes for a status pack with no text, so the kind has to be
    // set along with the other fields.
    CompilerContextPackKind kind = CompilerContextPackKind::status;
    QString summary;
    QString jsonText;

    // Tells kinds apart, not contents: two previews of the diff kind share an id even if their
    // texts differ, and only operator== sees the difference.
    CompilerContextPackKind id() const { return kind; }
    bool operator==(const CompilerContextPackPreview &) const = default;
};

// Shared by the status and handoff packs, so a change of field shows in both.
struct CompilerProjectContext {
    QString name;
    std::optional<QString> path;
    std::optional<QString> branch;

    bool operator==(const CompilerProjectContext &) const = default;
    QJsonObject toJson() const;
};

// The focused tmux pane; `detectedBinary` is the agent's raw value ("claude"...).
struct CompilerPaneContext {
    QString sessionName;
    QString windowIndex;
    QString paneIndex;
    QString paneID;
    QString currentPath;
    QString currentCommand;
    QString detectedBinary;

    bool operator==(const CompilerPaneContext &) const = default;
    QJsonObject toJson() const;
};

// What changed in the focused project since its previous focus span.
struct CompilerFocusDelta {
    std::optional<QString> previousSessionName;
    std::optional<QString> previousWindowIndex;
    std::optional<QString> previousPaneIndex;
    std::optional<Date> lastUnfocusedAt;
    // Separate from lastUnfocusedAt: the type does not make sure that both are set or that they
    // agree.
    std::optional<qint64> timeAwaySeconds;
    // The three deltas are signed and start at 0, so a delta that nobody set looks the same as no
    // change.
    qint64 toolCallDelta = 0;
    qint64 agentTodoDelta = 0;
    qint64 gitStatusDelta = 0;

    bool operator==(const CompilerFocusDelta &) const = default;
    QJsonObject toJson() const;
};

// --- Status pack ---

struct CompilerRepoSnapshot {
    qint64 dirtyFileCount = 0;
    std::optional<QString> diffSummary;
    // A count of its own, which nothing here ties to dirtyFileCount or to the summary text.
    qint64 diffStatCount = 0;
    std::optional<Date> lastUpdatedAt;

    bool operator==(const CompilerRepoSnapshot &) const = default;
    QJsonObject toJson() const;
};

struct CompilerAgentSnapshot {
    // The counts and the flag have defaults and are written regardless, so an agent record that
    // was never filled shows 0, 0 and false.
    qint64 openTodoCount = 0;
    qint64 toolCallCount = 0;
    std::optional<QString> latestToolName;
    bool configAvailable = false;
    std::optional<Date> lastUpdatedAt;

    bool operator==(const CompilerAgentSnapshot &) const = default;
    QJsonObject toJson() const;
};

struct CompilerFocusSnapshot {
    std::optional<QString> source;
    QString statusText;
    std::optional<CompilerFocusDelta> sinceLastFocus;

    bool operator==(const CompilerFocusSnapshot &) const = default;
    QJsonObject toJson() const;
};

struct CompilerStatusPack {
    Date generatedAt;
    CompilerProjectContext project;
    // No value means that the pack has no pane to describe; the key is then left out.
    std::optional<CompilerPaneContext> pane;
    CompilerRepoSnapshot repo;
    CompilerAgentSnapshot agent;
    CompilerFocusSnapshot focus;

    bool operator==(const CompilerStatusPack &) const = default;
    QJsonObject toJson() const;
};

// --- Handoff pack ---

struct CompilerHandoffPack {
    Date generatedAt;
    CompilerProjectContext project;
    std::optional<CompilerPaneContext> pane;
    // An empty string still counts as a value and keeps its key; only nullopt removes it.
    std::optional<QString> journalMarkdown;
    QStringList nextActions;
    QStringList suggestedCommands;
    std::optional<CompilerFocusDelta> sinceLastFocus;

    bool operator==(const CompilerHandoffPack &) const = default;
    QJsonObject toJson() const;
};

// --- Diff pack ---

struct CompilerChangedFile {
    QString path;
    QString status; // the one-letter code: "M", "A", "D", "R", "?", "S"
    QString diffSnippet;

    bool operator==(const CompilerChangedFile &) const = default;
    QJsonObject toJson() const;
};

struct CompilerDiffStat {
    QString fileName;
    qint64 additions = 0;
    qint64 deletions = 0;

    bool operator==(const CompilerDiffStat &) const = default;
    QJsonObject toJson() const;
};

struct CompilerDiffPack {
    // The time takes part in operator==, so two packs with the same content but different times
    // are unequal. To find a real change, compare the other fields.
    Date generatedAt;
    std::optional<QString> projectPath;
    std::optional<QString> branch;
    std::optional<QString> summary;
    QList<CompilerChangedFile> changedFiles;
    QList<CompilerDiffStat> diffStats;

    bool operator==(const CompilerDiffPack &) const = default;
    QJsonObject toJson() const;
};

// --- Debug pack ---

struct CompilerDiagnostic {
    QString title;
    QString detail;
    // Free text, not an enum, so a misspelt level compiles and reaches the reader as it is.
    QString level;

    bool operator==(const CompilerDiagnostic &) const = default;
    QJsonObject toJson() const;
};

struct CompilerDebugEvent {
    QString source;
    Date timestamp;
    QString title;
    QString detail;
    QString status;

    bool operator==(const CompilerDebugEvent &) const = default;
    QJsonObject toJson() const;
};

struct CompilerDebugPack {
    Date generatedAt;
    std::optional<QString> projectPath;
    QString tmuxStatus;
    QString claudeStatus;
    QString codexStatus;
    QString openCodeStatus;
    // A list of findings beside the four status texts; either can be filled while the other is
    // empty.
    QList<CompilerDiagnostic> diagnostics;
    QList<CompilerDebugEvent> recentEvents;

    bool operator==(const CompilerDebugPack &) const = default;
    QJsonObject toJson() const;
};

// --- Activity pack ---

struct CompilerActivitySummary {
    // Stored beside the project list, not derived from it, so it must be set by hand to match the
    // number of projects.
    qint64 projectCount = 0;
    qint64 totalFocusSecondsToday = 0;
    qint64 totalFocusSpanCount = 0;
    qint64 totalCommitsToday = 0;
    qint64 totalLinesAdded = 0;
    qint64 totalLinesRemoved = 0;

    bool operator==(const CompilerActivitySummary &) const = default;
    QJsonObject toJson() const;
};

struct CompilerActivityCommit {
    QString repoName;
    QString repoPath;
    QString commitHash;
    QString subject;
    Date authoredAt;

    bool operator==(const CompilerActivityCommit &) const = default;
    QJsonObject toJson() const;
};

struct CompilerActivityFileChange {
    QString path;
    QString status;
    std::optional<QString> diffPreview;

    bool operator==(const CompilerActivityFileChange &) const = default;
    QJsonObject toJson() const;
};

struct CompilerProjectActivity {
    QString projectName;
    QString projectPath;
    std::optional<QString> githubRepo;
    qint64 focusSecondsToday = 0;
    qint64 focusSpanCount = 0;
    std::optional<Date> lastFocusedAt;
    qint64 liveSessionCount = 0;
    std::optional<QString> latestSessionLabel;
    // Independent of the length of recentCommits: 12 commits today with only 5 of them listed is a
    // valid record.
    qint64 commitsToday = 0;
    qint64 linesAdded = 0;
    qint64 linesRemoved = 0;
    QList<CompilerActivityCommit> recentCommits;
    QList<CompilerActivityFileChange> recentFileChanges;

    bool operator==(const CompilerProjectActivity &) const = default;
    QJsonObject toJson() const;
};

struct CompilerActivityPack {
    Date generatedAt;
    // Only a path, not a reference into the projects list, so a reader must not count on finding
    // an entry with the same path there.
    std::optional<QString> currentProjectPath;
    CompilerActivitySummary summary;
    QList<CompilerProjectActivity> projects;
    QList<CompilerActivityCommit> recentCommits;

    bool operator==(const CompilerActivityPack &) const = default;
    QJsonObject toJson() const;
};

} // namespace qm
