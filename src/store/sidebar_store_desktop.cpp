// Results of the three desktop focus services (Claude Desktop, Codex, T3 Code) and of
// the agent context monitor. At most one desktop application is frontmost in the
// store: the one that becomes frontmost takes the focus from the others.

#include "store/sidebar_store.h"

#include "store/agent_context_state.h"
#include "store/dashboard_state.h"
#include "store/desktop_focus_state.h"
#include "store/status_texts.h"

namespace qm {

namespace {

// Declared but not defined for any other type, so that `updateDesktopState` with a context lacking
// a specialisation fails to compile instead of writing to the wrong fields.
template <typename Context>
struct DesktopApplication;

template <>
struct DesktopApplication<ClaudeDesktopWindowContext> {
    // These are compile-time constants because `slot<>` and `assign<>` take the field as a
    // template argument; a wrong field here would send one application's report into another's
    // state.
    static constexpr auto frontmost = SidebarStoreField::IsClaudeDesktopFrontmost;
    static constexpr auto window = SidebarStoreField::ClaudeDesktopFocusedWindow;
    static constexpr auto statusText = SidebarStoreField::ClaudeDesktopFocusStatusText;
    static constexpr auto kind = FocusSourceKind::claudeDesktop;
    // Gives the three differently named status functions one signature, which lets the shared
    // update call them without knowing the application.
    static QString status(bool isFrontmost, const std::optional<ClaudeDesktopWindowContext> &context)
    {
        return claudeDesktopFocusStatus(isFrontmost, context);
    }
    static QString timelineTitle() { return QStringLiteral("Claude desktop focus changed"); }
    static QString timelineIcon() { return QStringLiteral("sparkles"); }
};

template <>
struct DesktopApplication<CodexWindowContext> {
    static constexpr auto frontmost = SidebarStoreField::IsCodexFrontmost;
    static constexpr auto window = SidebarStoreField::CodexFocusedWindow;
    static constexpr auto statusText = SidebarStoreField::CodexFocusStatusText;
    // Compared with each kind in the frontmost loop, so that a Codex report clears the other two
    // applications and not its own fresh values.
    static constexpr auto kind = FocusSourceKind::codex;
    static QString status(bool isFrontmost, const std::optional<CodexWindowContext> &context)
    {
        return codexFocusStatus(isFrontmost, context);
    }
    static QString timelineTitle() { return QStringLiteral("Codex focus changed"); }
    static QString timelineIcon() { return QStringLiteral("macwindow"); }
};

template <>
struct DesktopApplication<T3CodeWindowContext> {
    static constexpr auto frontmost = SidebarStoreField::IsT3CodeFrontmost;
    static constexpr auto window = SidebarStoreField::T3CodeFocusedWindow;
    static constexpr auto statusText = SidebarStoreField::T3CodeFocusStatusText;
    static constexpr auto kind = FocusSourceKind::t3Code;
    static QString status(bool isFrontmost, const std::optional<T3CodeWindowContext> &context)
    {
        return t3CodeFocusStatus(isFrontmost, context);
    }
    static QString timelineTitle() { return QStringLiteral("T3 Code focus changed"); }
    static QString timelineIcon() { return QStringLiteral("bolt.horizontal.circle.fill"); }
};

} // namespace

// The one path for all three services: compare, remember the old focus, write, take the focus from
// the others, then record the change. The order matters, since each later step reads what the
// earlier ones left in the store.
template <typename Context>
void SidebarStore::updateDesktopState(bool frontmost, const std::optional<Context> &context,
                                      const QString &enteredBecause)
{
    const Operation operation(*this);
    using App = DesktopApplication<Context>;
    // Computed before the comparison because the text is part of it: the same window with a new
    // text still counts as a change.
    const QString statusText = App::status(frontmost, context);
    // Services report every few seconds; a repeated report changes nothing at all.
    if (frontmost == slot<App::frontmost>() && context == slot<App::window>()
        && detail::sameFieldValue(statusText, slot<App::statusText>()))
        return;

    // Must be taken before the first write below, as afterwards the store no longer holds the
    // focus being left. It is filled under the same flag that guards its use further down.
    std::optional<ActiveFocusComputation> previous;
    if (m_tracksFocusHistory)
        previous = previousActiveFocus();

    assign<App::frontmost>(frontmost);
    assign<App::window>(context);
    assign<App::statusText>(statusText);

    // Decided at compile time; the updates for the other two contexts contain none of this.
    if constexpr (std::is_same_v<Context, CodexWindowContext>) {
        // The compiler API serves the last Codex window seen, and separately the last
        // one an interactive event brought, whether or not Codex is still in front.
        if (context) {
            // Read once so that both update times agree when an interactive event writes the two
            // groups. A repeated report returned earlier, so this is the time of the last accepted
            // change and not of the last report.
            const Date acceptedAt = now();
            assign<Field::LastCodexFocusedWindow>(context);
            // Copies the resolver text as the store holds it now, keeping it beside the window it
            // was read with.
            assign<Field::LastCodexResolverStatusText>(desktopFocus().codexResolverStatusText);
            assign<Field::LastCodexFocusUpdatedAt>(acceptedAt);
            assign<Field::LastCodexFocusEnteredBecause>(enteredBecause);
            // A poll writes only the four fields above. With any other reason, the interactive
            // four receive the same values too, so a later poll cannot replace what the last event
            // brought.
            if (enteredBecause != u"codex_poll") {
                assign<Field::LastInteractiveCodexFocusedWindow>(context);
                assign<Field::LastInteractiveCodexResolverStatusText>(desktopFocus().codexResolverStatusText);
                assign<Field::LastInteractiveCodexFocusUpdatedAt>(acceptedAt);
                assign<Field::LastInteractiveCodexFocusEnteredBecause>(enteredBecause);
            }
        }
    }

    // A report of not being frontmost leaves the other applications alone: it says nothing about
    // which of them is in front.
    if (frontmost) {
        for (FocusSourceKind other : {FocusSourceKind::claudeDesktop, FocusSourceKind::codex, FocusSourceKind::t3Code}) {
            if (other != App::kind)
                loseDesktopFocus(other);
        }
    }

    if (m_tracksFocusHistory) {
        // Stays empty without a window, so the reconciliation gets no timeline entry to use when
        // an application has merely lost its window.
        std::optional<TimelineEntry> entry;
        if (context)
            entry = TimelineEntry{App::timelineTitle(), context->displayTitle(), App::timelineIcon()};
        // Runs after the other applications were cleared; before that, two of them could still
        // count as frontmost.
        reconcileActiveFocus(*previous, enteredBecause, entry);
    }
    // Last, because the tiles are derived from the fields written above.
    refreshStatuses();
}

// Leaves the application exactly as a report of "not frontmost, no window" would. When its own
// service sends that report afterwards, the comparison in `updateDesktopState` finds nothing new
// and drops it.
void SidebarStore::loseDesktopFocus(FocusSourceKind application)
{
    switch (application) {
    case FocusSourceKind::claudeDesktop:
        assign<Field::IsClaudeDesktopFrontmost>(false);
        clear<Field::ClaudeDesktopFocusedWindow>();
        assign<Field::ClaudeDesktopFocusStatusText>(claudeDesktopFocusStatus(false, std::nullopt));
        return;
    case FocusSourceKind::codex:
        // The `LastCodex...` fields are not touched here: if T3 Code comes to the front, the
        // focused Codex window is cleared but the last one seen remains available.
        assign<Field::IsCodexFrontmost>(false);
        clear<Field::CodexFocusedWindow>();
        assign<Field::CodexFocusStatusText>(codexFocusStatus(false, std::nullopt));
        return;
    case FocusSourceKind::t3Code:
        assign<Field::IsT3CodeFrontmost>(false);
        clear<Field::T3CodeFocusedWindow>();
        assign<Field::T3CodeFocusStatusText>(t3CodeFocusStatus(false, std::nullopt));
        return;
    // tmux has no frontmost flag or window among these fields, so there is nothing to clear.
    case FocusSourceKind::tmux:
        return;
    }
}

void SidebarStore::updateClaudeDesktopState(bool frontmost, const std::optional<ClaudeDesktopWindowContext> &context,
                                            const QString &enteredBecause)
{
    updateDesktopState(frontmost, context, enteredBecause);
}

void SidebarStore::updateCodexState(bool frontmost, const std::optional<CodexWindowContext> &context,
                                    const QString &enteredBecause)
{
    updateDesktopState(frontmost, context, enteredBecause);
}

void SidebarStore::updateT3CodeState(bool frontmost, const std::optional<T3CodeWindowContext> &context,
                                     const QString &enteredBecause)
{
    updateDesktopState(frontmost, context, enteredBecause);
}

// Touches neither focus nor tiles. In demo mode the report is dropped, which keeps the example
// values on show.
void SidebarStore::updateCodexDiagnostics(bool accessibilityTrusted, const QString &resolverStatusText)
{
    const Operation operation(*this);
    if (dashboard().isDemoModeEnabled)
        return;
    assign<Field::CodexAccessibilityTrusted>(accessibilityTrusted);
    assign<Field::CodexResolverStatusText>(resolverStatusText);
}

void SidebarStore::applyAgentContextSnapshot(const AgentContextSnapshot &snapshot)
{
    const Operation operation(*this);
    // The monitor hands over a build only while its project is still the current one. Noted
    // in demo mode too, so that the monitor's unchanged fingerprint still spares a build.
    m_agentContextProjectPath = currentProjectPath();
    if (dashboard().isDemoModeEnabled)
        return;
    // Returns the ID by value, so the three copies below survive the overwriting of the summaries
    // they came from; without a summary the result is empty.
    const auto sessionID = [](const std::optional<AgentTranscriptSummary> &summary) {
        return summary ? std::optional(summary->sessionID) : std::nullopt;
    };
    const std::optional<QString> claudeSession = sessionID(agentContext().claudeTranscriptSummary);
    const std::optional<QString> codexSession = sessionID(agentContext().codexTranscriptSummary);
    const std::optional<QString> openCodeSession = sessionID(agentContext().openCodeTranscriptSummary);

    // Collected with `|=` and not `||`, which would stop at the first change and leave the
    // remaining fields unwritten.
    bool changed = false;
    changed |= assign<Field::AgentSkills>(snapshot.skills);
    changed |= assign<Field::AgentSkillsStatusText>(snapshot.skillsStatusText);
    changed |= assign<Field::ClaudeTranscriptSummary>(snapshot.claudeSummary);
    changed |= assign<Field::ClaudeStatusText>(snapshot.claudeStatusText);
    changed |= assign<Field::CodexTranscriptSummary>(snapshot.codexSummary);
    changed |= assign<Field::CodexStatusText>(snapshot.codexStatusText);
    changed |= assign<Field::OpenCodeTranscriptSummary>(snapshot.openCodeSummary);
    changed |= assign<Field::OpenCodeStatusText>(snapshot.openCodeStatusText);
    changed |= assign<Field::ToolCallTimeline>(snapshot.toolTimeline);
    changed |= assign<Field::ToolCallTimelineStatusText>(snapshot.toolTimelineStatusText);
    changed |= assign<Field::AgentTodoItems>(snapshot.agentTodoItems);
    changed |= assign<Field::AgentTodoStatusText>(snapshot.agentTodoStatusText);
    changed |= assign<Field::AgentCLIConfig>(snapshot.cliConfig);

    const struct {
        const std::optional<AgentTranscriptSummary> &summary;
        const std::optional<QString> &previousSession;
        QString title;
        QString icon;
    } sessions[] = {
        {snapshot.claudeSummary, claudeSession, QStringLiteral("Claude session"),
         QStringLiteral("bubble.left.and.bubble.right")},
        {snapshot.codexSummary, codexSession, QStringLiteral("Codex session"), QStringLiteral("terminal")},
        {snapshot.openCodeSummary, openCodeSession, QStringLiteral("OpenCode session"),
         QStringLiteral("chevron.left.forwardslash.chevron.right")},
    };
    for (const auto &session : sessions) {
        // An empty previous ID differs from every real one, so the first session seen is logged as
        // well. Going from none to "a" adds an entry, "a" again adds none, and "b" adds the next.
        if (session.summary && session.summary->sessionID != session.previousSession) {
            appendTimeline(session.title, session.summary->sessionID, session.icon);
            changed = true;
        }
    }
    if (!changed)
        return;

    // Written only past the check above and kept out of `changed`; otherwise each build with a new
    // time would count as new data.
    assign<Field::AgentContextLastUpdatedAt>(snapshot.updatedAt);
    // New agent data is never a focus change; only the cached focus and the
    // since-last-focus state follow it.
    if (m_tracksFocusHistory) {
        m_cachedActiveFocusComputation = computeActiveFocusState();
        refreshSinceLastFocusState(false);
    }
}

// Empties the panel when its data belongs to a project other than the current one, and returns
// whether any field really changed.
bool SidebarStore::clearForeignAgentContext()
{
    if (dashboard().isDemoModeEnabled || m_agentContextProjectPath == currentProjectPath())
        return false;
    // With no project noted, a second call before the next build may pass the check again, but
    // then finds the initial values in place and returns false.
    m_agentContextProjectPath.reset();
    // Back to what the panel shows before the first build ("Waiting for project context...").
    const AgentContextState initial;
    bool changed = false;
// Driven by the group's list, so a field added there is reset too, the update time included.
#define QM_RESET_AGENT_CONTEXT_FIELD(name, member) changed |= assign<Field::name>(initial.member);
    QM_AGENT_CONTEXT_FIELDS(QM_RESET_AGENT_CONTEXT_FIELD)
#undef QM_RESET_AGENT_CONTEXT_FIELD
    return changed;
}

} // namespace qm
