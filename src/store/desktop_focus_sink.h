#pragma once

#include "models/codex_window_context.h"

#include <QtCore/QString>
#include <memory>
#include <optional>

namespace qm {

class SidebarStore;
struct ClaudeDesktopWindowContext;
struct T3CodeWindowContext;

// Where a desktop focus service hands its results for one application (Claude Desktop
// or T3 Code, by their window context), and the little it reads back: the context the
// store already holds and whether demo mode is on. Called on the main thread only.
template <typename Context>
class DesktopFocusSink {
public:
    virtual ~DesktopFocusSink() = default;

    // The store ignores a hand-over that changes nothing.
    virtual void updateDesktopState(bool frontmost, const std::optional<Context> &context,
                                    const QString &enteredBecause) = 0;
    virtual void setResolverStatusText(const QString &text) = 0;

    virtual std::optional<Context> focusedWindow() const = 0;
    virtual bool isDemoModeEnabled() const = 0;
};

// Codex's hand-overs: its resolver status text goes with whether other applications'
// windows may be read, and the service reads back whether the store shows Codex in front.
class CodexFocusSink : public DesktopFocusSink<CodexWindowContext> {
public:
    // Use updateDiagnostics(), which carries the trust along.
    void setResolverStatusText(const QString &text) override { updateDiagnostics(false, text); }
    virtual void updateDiagnostics(bool accessibilityTrusted, const QString &resolverStatusText) = 0;
    virtual bool isFrontmost() const = 0;
};

// The sidebar store's sinks.
std::unique_ptr<DesktopFocusSink<ClaudeDesktopWindowContext>> makeClaudeDesktopFocusSink(SidebarStore &store);
std::unique_ptr<CodexFocusSink> makeCodexFocusSink(SidebarStore &store);
std::unique_ptr<DesktopFocusSink<T3CodeWindowContext>> makeT3CodeFocusSink(SidebarStore &store);

} // namespace qm
