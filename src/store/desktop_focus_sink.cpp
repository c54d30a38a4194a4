/*
 * Connects the desktop focus sinks for Claude Desktop, Codex and T3 Code to the sidebar store. The
 * sinks keep no focus state of their own: updates go straight into store calls, and the focused
 * window and demo mode are read from the store's current state at every call. The classes are
 * private to this file, so callers get them through the make functions as interface pointers.
 */
#include "store/desktop_focus_sink.h"

#include "store/dashboard_state.h"
#include "store/desktop_focus_state.h"
#include "store/sidebar_store.h"

namespace qm {

namespace {

class ClaudeDesktopFocusSink : public DesktopFocusSink<ClaudeDesktopWindowContext> {
public:
    explicit ClaudeDesktopFocusSink(SidebarStore &store) : m_store(store) {}

    void updateDesktopState(bool frontmost, const std::optional<ClaudeDesktopWindowContext> &context,
                            const QString &enteredBecause) override
    {
        m_store.updateClaudeDesktopState(frontmost, context, enteredBecause);
    }
    void setResolverStatusText(const QString &text) override
    {
        // Writes the one status field directly, so a new resolver text needs no window context and
        // does not pass through updateClaudeDesktopState.
        m_store.set<SidebarStoreField::ClaudeDesktopResolverStatusText>(text);
    }
    std::optional<ClaudeDesktopWindowContext> focusedWindow() const override
    {
        // Returned by value, so what the caller holds does not follow later store updates.
        return m_store.desktopFocus().claudeDesktopFocusedWindow;
    }
    bool isDemoModeEnabled() const override { return m_store.dashboard().isDemoModeEnabled; }

private:
    // Held by reference and not owned, so the store must outlive the sink.
    SidebarStore &m_store;
};

class StoreCodexFocusSink : public CodexFocusSink {
public:
    explicit StoreCodexFocusSink(SidebarStore &store) : m_store(store) {}

    void updateDesktopState(bool frontmost, const std::optional<CodexWindowContext> &context,
                            const QString &enteredBecause) override
    {
        m_store.updateCodexState(frontmost, context, enteredBecause);
    }
    // Unlike the other two sinks, this one hands over the accessibility state and the resolver
    // text together, in one store call.
    void updateDiagnostics(bool accessibilityTrusted, const QString &resolverStatusText) override
    {
        m_store.updateCodexDiagnostics(accessibilityTrusted, resolverStatusText);
    }
    std::optional<CodexWindowContext> focusedWindow() const override { return m_store.desktopFocus().codexFocusedWindow; }
    bool isFrontmost() const override { return m_store.desktopFocus().isCodexFrontmost; }
    bool isDemoModeEnabled() const override { return m_store.dashboard().isDemoModeEnabled; }

private:
    SidebarStore &m_store;
};

class T3CodeFocusSink : public DesktopFocusSink<T3CodeWindowContext> {
public:
    explicit T3CodeFocusSink(SidebarStore &store) : m_store(store) {}

    void updateDesktopState(bool frontmost, const std::optional<T3CodeWindowContext> &context,
                            const QString &enteredBecause) override
    {
        m_store.updateT3CodeState(frontmost, context, enteredBecause);
    }
    void setResolverStatusText(const QString &text) override
    {
        m_store.set<SidebarStoreField::T3CodeResolverStatusText>(text);
    }
    std::optional<T3CodeWindowContext> focusedWindow() const override { return m_store.desktopFocus().t3CodeFocusedWindow; }
    bool isDemoModeEnabled() const override { return m_store.dashboard().isDemoModeEnabled; }

private:
    SidebarStore &m_store;
};

} // namespace

// The caller owns the returned sink; destroying it leaves the store and the focus state held there
// as they are.
std::unique_ptr<DesktopFocusSink<ClaudeDesktopWindowContext>> makeClaudeDesktopFocusSink(SidebarStore &store)
{
    return std::make_unique<ClaudeDesktopFocusSink>(store);
}

std::unique_ptr<CodexFocusSink> makeCodexFocusSink(SidebarStore &store)
{
    return std::make_unique<StoreCodexFocusSink>(store);
}

std::unique_ptr<DesktopFocusSink<T3CodeWindowContext>> makeT3CodeFocusSink(SidebarStore &store)
{
    return std::make_unique<T3CodeFocusSink>(store);
}

} // namespace qm
