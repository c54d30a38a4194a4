#pragma once

// The desktop agent applications (Claude Desktop, Codex, T3 Code): whether each is
// frontmost, its focused window and its status texts.
// A group of the sidebar store's observed fields (see sidebar_store_field.h); values
// right after construction where the store does not set them otherwise.

#include "base/date.h"
#include "models/claude_desktop_window_context.h"
#include "models/codex_window_context.h"
#include "models/t3_code_window_context.h"
#include "store/sidebar_store_field.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

struct DesktopFocusState {
    bool isClaudeDesktopFrontmost = false;
    std::optional<ClaudeDesktopWindowContext> claudeDesktopFocusedWindow;
    QString claudeDesktopFocusStatusText = QStringLiteral("Waiting for Claude Desktop focus...");
    QString claudeDesktopResolverStatusText = QStringLiteral("Waiting for Claude Desktop foreground");
    bool isCodexFrontmost = false;
    std::optional<CodexWindowContext> codexFocusedWindow;
    std::optional<CodexWindowContext> lastCodexFocusedWindow;
    std::optional<QString> lastCodexResolverStatusText;
    std::optional<Date> lastCodexFocusUpdatedAt;
    std::optional<QString> lastCodexFocusEnteredBecause;
    std::optional<CodexWindowContext> lastInteractiveCodexFocusedWindow;
    std::optional<QString> lastInteractiveCodexResolverStatusText;
    std::optional<Date> lastInteractiveCodexFocusUpdatedAt;
    std::optional<QString> lastInteractiveCodexFocusEnteredBecause;
    bool codexAccessibilityTrusted = false;
    QString codexFocusStatusText = QStringLiteral("Waiting for Codex focus...");
    QString codexResolverStatusText = QStringLiteral("Waiting for Codex desktop...");
    bool isT3CodeFrontmost = false;
    std::optional<T3CodeWindowContext> t3CodeFocusedWindow;
    QString t3CodeFocusStatusText = QStringLiteral("Waiting for T3 Code focus...");
    QString t3CodeResolverStatusText = QStringLiteral("Waiting for T3 Code desktop...");
};

#define QM_DESKTOPFOCUSSTATE_FIELD_TRAITS(name, member) QM_STORE_FIELD_TRAITS(DesktopFocusState, name, member)
QM_DESKTOP_FOCUS_FIELDS(QM_DESKTOPFOCUSSTATE_FIELD_TRAITS)
#undef QM_DESKTOPFOCUSSTATE_FIELD_TRAITS

} // namespace qm
