#pragma once

// Builds the five context packs from a copy of the store's state. The copy is taken
// on the main thread in one step (`CompilerContextPackInputs::fromStore`, cheap: the
// lists are shared, not duplicated); the packs are then filled and encoded on any
// thread, so a request never holds the main thread while JSON is written.

#include "models/compiler_context_pack_models.h"
#include "store/sidebar_store_state.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

class SidebarStore;

// What the packs read, as the store held it at one moment.
struct CompilerContextPackInputs {
    SidebarStoreState state;
    // The content of the current project's selected writable module (the Agent Brief).
    std::optional<QString> agentEditableModuleContent;

    // Main thread only.
    static CompilerContextPackInputs fromStore(const SidebarStore &store);
};

namespace CompilerContextPackBuilder {

inline constexpr qsizetype handoffNextActionLimit = 12;
inline constexpr qsizetype diffFileLimit = 24;
inline constexpr qsizetype diffSnippetCharacterLimit = 320;
inline constexpr qsizetype debugDiagnosticLimit = 8;
inline constexpr qsizetype debugEventLimit = 12;
inline constexpr qsizetype activityProjectLimit = 16;
inline constexpr qsizetype activityProjectCommitLimit = 8;
inline constexpr qsizetype activityProjectFileChangeLimit = 12;
inline constexpr qsizetype activityRecentCommitLimit = 20;

CompilerStatusPack statusPack(const CompilerContextPackInputs &inputs, Date now);
CompilerDiffPack diffPack(const CompilerContextPackInputs &inputs, Date now);
CompilerDebugPack debugPack(const CompilerContextPackInputs &inputs, Date now);
CompilerHandoffPack handoffPack(const CompilerContextPackInputs &inputs, Date now);
CompilerActivityPack activityPack(const CompilerContextPackInputs &inputs, Date now);

CompilerContextPackPreview statusPreview(const CompilerContextPackInputs &inputs, Date now = Date::now());
CompilerContextPackPreview diffPreview(const CompilerContextPackInputs &inputs, Date now = Date::now());
CompilerContextPackPreview debugPreview(const CompilerContextPackInputs &inputs, Date now = Date::now());
CompilerContextPackPreview handoffPreview(const CompilerContextPackInputs &inputs, Date now = Date::now());
CompilerContextPackPreview activityPreview(const CompilerContextPackInputs &inputs, Date now = Date::now());
CompilerContextPackPreview preview(CompilerContextPackKind kind, const CompilerContextPackInputs &inputs,
                                   Date now = Date::now());
// All five, in kind order.
QList<CompilerContextPackPreview> previews(const CompilerContextPackInputs &inputs, Date now = Date::now());

std::optional<CompilerPaneContext> paneContext(const std::optional<TmuxPaneContext> &pane);
std::optional<CompilerFocusDelta> focusSnapshot(const std::optional<SinceLastFocusSummary> &summary);
// "cd <project>", "git status --short", "tmux attach -t <session>",
// "tmux select-pane -t <pane>", without repeats; paths and names are shell-quoted.
QStringList suggestedCommands(const CompilerContextPackInputs &inputs);
// "0m", "59m", "1h", "1h 1m"; anything below a minute, negative included, is "0m".
QString compilerDurationText(qint64 seconds);
// Indented, key-sorted JSON; "{}" when the text cannot be made.
QString encoded(const QJsonObject &pack);

// The text itself when it holds only letters, digits and `_./%+,:@=-` (and is not
// empty); otherwise the text in single quotes with each embedded quote written as '\''.
// A suggested command is meant to be run by an agent as it stands, so a path or a
// session name must never be able to end it and start another.
QString shellQuoted(const QString &text);

// Halves away from zero, as the API rounds seconds.
qint64 roundedSeconds(double seconds);

} // namespace CompilerContextPackBuilder

} // namespace qm
