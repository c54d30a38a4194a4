/*
 * Builds one focus record out of a store state and two diagnostics files. The state is only read:
 * the top-level fields come from functions that derive them from it, while the Claude Desktop and
 * Codex sections are mostly field-by-field copies. Values absent in the state stay absent in the
 * response, and the file reads come last.
 */
#include "api/compiler_focus_response_builder.h"

#include "store/focus_arbitration.h"
#include "store/sidebar_store_state.h"

namespace qm {

namespace {

// The Codex section converts its three windows through here, so an absent window stays absent and
// an empty optional is never dereferenced.
std::optional<CompilerAPICodexWindow> apiCodexWindow(const std::optional<CodexWindowContext> &context)
{
    if (!context)
        return std::nullopt;
    return CompilerAPICodexWindow::from(*context);
}

} // namespace

CompilerAPIFocusResponse compilerFocusResponse(const SidebarStoreState &state, Date now,
                                               const QString &diagnosticsFolder)
{
    CompilerAPIFocusResponse response;
    // The time is the caller's, not read here, so one instant can serve a whole request.
    response.generatedAt = now;
    // With no active source the field keeps its default; rawValue is applied only to a source that
    // exists.
    if (const std::optional<FocusSourceKind> source = activeFocusSource(state))
        response.activeFocusSource = rawValue(*source);
    response.activeFocusIdentifier = activeFocusIdentifier(state);
    response.currentProjectName = currentProjectName(state);
    response.currentProjectPath = currentProjectPath(state);

    // A reference into the response, so these assignments fill the returned record directly. The
    // Codex section below does the same.
    CompilerAPIClaudeDesktopFocusState &claude = response.claudeDesktop;
    claude.isFrontmost = state.isClaudeDesktopFrontmost;
    claude.focusStatusText = state.claudeDesktopFocusStatusText;
    claude.resolverStatusText = state.claudeDesktopResolverStatusText;
    if (state.claudeDesktopFocusedWindow)
        claude.focusedWindow = CompilerAPIClaudeDesktopWindow::from(*state.claudeDesktopFocusedWindow);

    CompilerAPICodexFocusState &codex = response.codex;
    codex.isFrontmost = state.isCodexFrontmost;
    codex.accessibilityTrusted = state.codexAccessibilityTrusted;
    codex.focusStatusText = state.codexFocusStatusText;
    codex.resolverStatusText = state.codexResolverStatusText;
    codex.focusedWindow = apiCodexWindow(state.codexFocusedWindow);
    // Copied whether or not a window is focused now: focusedWindow can be empty while this one and
    // its status, time and reason are still set.
    codex.lastFocusedWindow = apiCodexWindow(state.lastCodexFocusedWindow);
    codex.lastResolverStatusText = state.lastCodexResolverStatusText;
    codex.lastFocusUpdatedAt = state.lastCodexFocusUpdatedAt;
    codex.lastFocusEnteredBecause = state.lastCodexFocusEnteredBecause;
    codex.lastInteractiveFocusedWindow = apiCodexWindow(state.lastInteractiveCodexFocusedWindow);
    codex.lastInteractiveResolverStatusText = state.lastInteractiveCodexResolverStatusText;
    codex.lastInteractiveFocusUpdatedAt = state.lastInteractiveCodexFocusUpdatedAt;
    codex.lastInteractiveFocusEnteredBecause = state.lastInteractiveCodexFocusEnteredBecause;
    // Decoded and encoded again rather than passed through: unknown keys drop out and
    // the dates come out in the API's form.
    codex.persistedDiagnosticSnapshot =
        CodexFocusDiagnosticSnapshot::read(diagnosticsFolder + u'/' + CodexFocusDiagnosticSnapshot::fileName);
    // Read independently of the file above, so one snapshot can be present without the other.
    codex.persistedInteractiveDiagnosticSnapshot = CodexFocusDiagnosticSnapshot::read(
        diagnosticsFolder + u'/' + CodexFocusDiagnosticSnapshot::interactiveFileName);
    return response;
}

} // namespace qm
