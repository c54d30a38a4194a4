/*
 * Numbers the store's observed fields and builds the enumeration, its count and a bit set from the
 * same X lists. A store operation gathers the fields it changed in such a set, and a reader tests
 * it with `intersects` against the fields it shows. The traits lead the other way, from an
 * enumerator to the record and member that hold the value, so that code can be written once for a
 * field given as a template argument. An enumerator's number serves as its bit index, which holds
 * only while the enumeration and the count expand the same lists.
 */
#pragma once

// The names of the store's observed fields, and the set of them that one store
// operation announces. Light on purpose: a view or monitor includes this, the store
// and the one group of fields it reads (tmux_project_state.h, module_layout_state.h,
// ...), so that a change to one group recompiles only its readers.
//
// Each list names a group's fields once, X(enumerator, member); the group's header
// links the enumerators to its members, so a list and its record cannot drift apart.

#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <bitset>
#include <initializer_list>
#include <type_traits>
#include <utility>

namespace qm {

// tmux_project_state.h
#define QM_TMUX_PROJECT_FIELDS(X)                                                                                      \
    X(TmuxPinnedPaneID, tmuxPinnedPaneID)                                                                              \
    X(TmuxFileTreeRefreshToken, tmuxFileTreeRefreshToken)                                                              \
    X(TmuxFocusedPane, tmuxFocusedPane)                                                                                \
    X(TmuxSessionPanes, tmuxSessionPanes)                                                                              \
    X(TmuxFileTree, tmuxFileTree)                                                                                      \
    X(TmuxGitHistory, tmuxGitHistory)                                                                                  \
    X(TmuxGitRootPath, tmuxGitRootPath)                                                                                \
    X(TmuxProjectRootPath, tmuxProjectRootPath)                                                                        \
    X(TmuxEnvironment, tmuxEnvironment)                                                                                \
    X(TmuxDependencies, tmuxDependencies)                                                                              \
    X(TmuxGitStatusEntries, tmuxGitStatusEntries)                                                                      \
    X(TmuxGitBranch, tmuxGitBranch)                                                                                    \
    X(TmuxGitDiffSummary, tmuxGitDiffSummary)                                                                          \
    X(TmuxGitDiffStats, tmuxGitDiffStats)                                                                              \
    X(TmuxGitWorktreeSnapshot, tmuxGitWorktreeSnapshot)                                                                \
    X(TmuxListeningPorts, tmuxListeningPorts)                                                                          \
    X(TmuxDevProcesses, tmuxDevProcesses)                                                                              \
    X(TmuxRuntimes, tmuxRuntimes)                                                                                      \
    X(TmuxGitDataProjectPath, tmuxGitDataProjectPath)                                                                  \
    X(TmuxFileTreeProjectPath, tmuxFileTreeProjectPath)                                                                \
    X(TmuxProcessesProjectPath, tmuxProcessesProjectPath)                                                              \
    X(TmuxStatusText, tmuxStatusText)                                                                                  \
    X(TmuxDetectionSource, tmuxDetectionSource)                                                                        \
    X(TmuxLastUpdatedAt, tmuxLastUpdatedAt)

// desktop_focus_state.h
#define QM_DESKTOP_FOCUS_FIELDS(X)                                                                                     \
    X(IsClaudeDesktopFrontmost, isClaudeDesktopFrontmost)                                                              \
    X(ClaudeDesktopFocusedWindow, claudeDesktopFocusedWindow)                                                          \
    X(ClaudeDesktopFocusStatusText, claudeDesktopFocusStatusText)                                                      \
    X(ClaudeDesktopResolverStatusText, claudeDesktopResolverStatusText)                                                \
    X(IsCodexFrontmost, isCodexFrontmost)                                                                              \
    X(CodexFocusedWindow, codexFocusedWindow)                                                                          \
    X(LastCodexFocusedWindow, lastCodexFocusedWindow)                                                                  \
    X(LastCodexResolverStatusText, lastCodexResolverStatusText)                                                        \
    X(LastCodexFocusUpdatedAt, lastCodexFocusUpdatedAt)                                                                \
    X(LastCodexFocusEnteredBecause, lastCodexFocusEnteredBecause)                                                      \
    X(LastInteractiveCodexFocusedWindow, lastInteractiveCodexFocusedWindow)                                            \
    X(LastInteractiveCodexResolverStatusText, lastInteractiveCodexResolverStatusText)                                  \
    X(LastInteractiveCodexFocusUpdatedAt, lastInteractiveCodexFocusUpdatedAt)                                          \
    X(LastInteractiveCodexFocusEnteredBecause, lastInteractiveCodexFocusEnteredBecause)                                \
    X(CodexAccessibilityTrusted, codexAccessibilityTrusted)                                                            \
    X(CodexFocusStatusText, codexFocusStatusText)                                                                      \
    X(CodexResolverStatusText, codexResolverStatusText)                                                                \
    X(IsT3CodeFrontmost, isT3CodeFrontmost)                                                                            \
    X(T3CodeFocusedWindow, t3CodeFocusedWindow)                                                                        \
    X(T3CodeFocusStatusText, t3CodeFocusStatusText)                                                                    \
    X(T3CodeResolverStatusText, t3CodeResolverStatusText)

// agent_context_state.h
#define QM_AGENT_CONTEXT_FIELDS(X)                                                                                     \
    X(AgentSkills, agentSkills)                                                                                        \
    X(AgentSkillsStatusText, agentSkillsStatusText)                                                                    \
    X(ClaudeTranscriptSummary, claudeTranscriptSummary)                                                                \
    X(ClaudeStatusText, claudeStatusText)                                                                              \
    X(CodexTranscriptSummary, codexTranscriptSummary)                                                                  \
    X(CodexStatusText, codexStatusText)                                                                                \
    X(OpenCodeTranscriptSummary, openCodeTranscriptSummary)                                                            \
    X(OpenCodeStatusText, openCodeStatusText)                                                                          \
    X(ToolCallTimeline, toolCallTimeline)                                                                              \
    X(ToolCallTimelineStatusText, toolCallTimelineStatusText)                                                          \
    X(AgentTodoItems, agentTodoItems)                                                                                  \
    X(AgentTodoStatusText, agentTodoStatusText)                                                                        \
    X(AgentCLIConfig, agentCLIConfig)                                                                                  \
    X(AgentContextLastUpdatedAt, agentContextLastUpdatedAt)

// focus_tracking_state.h
#define QM_FOCUS_TRACKING_FIELDS(X)                                                                                    \
    X(SinceLastFocusSummary, sinceLastFocusSummary)                                                                    \
    X(SinceLastFocusHistory, sinceLastFocusHistory)                                                                    \
    X(IsUserIdle, isUserIdle)

// global_activity_state.h
#define QM_GLOBAL_ACTIVITY_FIELDS(X)                                                                                   \
    X(GlobalSessionFocusSummaries, globalSessionFocusSummaries)                                                        \
    X(GlobalGitActivityProjects, globalGitActivityProjects)                                                            \
    X(GlobalGitRecentCommits, globalGitRecentCommits)                                                                  \
    X(GlobalDailyProjectActivities, globalDailyProjectActivities)                                                      \
    X(GlobalProjectActivities, globalProjectActivities)                                                                \
    X(GlobalGitStatusText, globalGitStatusText)                                                                        \
    X(GlobalGitIsRefreshing, globalGitIsRefreshing)                                                                    \
    X(GlobalGitLastUpdatedAt, globalGitLastUpdatedAt)                                                                  \
    X(GlobalGitActivityDateRange, globalGitActivityDateRange)                                                          \
    X(GlobalGitActivityDateRangeLabel, globalGitActivityDateRangeLabel)                                                \
    X(HiddenGlobalProjectActivityPaths, hiddenGlobalProjectActivityPaths)

// module_layout_state.h
#define QM_MODULE_LAYOUT_FIELDS(X)                                                                                     \
    X(UsePerProjectModules, usePerProjectModules)                                                                      \
    X(GlobalModuleOrder, globalModuleOrder)                                                                            \
    X(ModulesByProjectPath, modulesByProjectPath)                                                                      \
    X(ModuleFontOffsetsByProjectPath, moduleFontOffsetsByProjectPath)                                                  \
    X(GlobalModuleFontOffsetsByID, globalModuleFontOffsetsByID)                                                        \
    X(ModuleHeightsByID, moduleHeightsByID)                                                                            \
    X(UserAdjustedModuleHeightIDs, userAdjustedModuleHeightIDs)                                                        \
    X(ModuleDisplayModesByID, moduleDisplayModesByID)                                                                  \
    X(ExpandedDirectories, expandedDirectories)                                                                        \
    X(SidebarWidth, sidebarWidth)                                                                                      \
    X(LeftSidebarWidth, leftSidebarWidth)                                                                              \
    X(RightSidebarWidth, rightSidebarWidth)                                                                            \
    X(BottomSidebarHeight, bottomSidebarHeight)                                                                        \
    X(ModuleLayoutWriteError, moduleLayoutWriteError)

// dashboard_state.h
#define QM_DASHBOARD_FIELDS(X)                                                                                         \
    X(IsDemoModeEnabled, isDemoModeEnabled)                                                                            \
    X(DemoModeScenario, demoModeScenario)                                                                              \
    X(CompilerAPIStatusText, compilerAPIStatusText)                                                                    \
    X(CompilerAPIBaseURL, compilerAPIBaseURL)                                                                          \
    X(Statuses, statuses)                                                                                              \
    X(Tasks, tasks)                                                                                                    \
    X(RecentActivity, recentActivity)                                                                                  \
    X(QuickNote, quickNote)                                                                                            \
    X(PendingTaskTitle, pendingTaskTitle)                                                                              \
    X(LastSyncDate, lastSyncDate)                                                                                      \
    X(TimelineEvents, timelineEvents)

// The writable modules: the writable stores (writable/) keep their values, the sidebar
// store announces their changes under these names.
#define QM_WRITABLE_MODULE_FIELDS(X)                                                                                   \
    X(AgentEditableModuleRecords)                                                                                      \
    X(SelectedAgentEditableModuleID)                                                                                   \
    X(AgentEditableModuleRecord)                                                                                       \
    X(AgentEditableModuleAuditEntries)                                                                                 \
    X(ShouldPromptForRepoLocalStateApproval)                                                                           \
    X(ProjectChecklistItems)                                                                                           \
    X(CommandStagingItems)                                                                                             \
    X(AgentEditableModulesByProjectPath)                                                                               \
    X(AgentEditableModuleSelectedRecordIDByProjectPath)                                                                \
    X(AgentEditableModuleAuditLogByProjectPath)                                                                        \
    X(ProjectChecklistItemsByProjectPath)                                                                              \
    X(CommandStagingItemsByProjectPath)                                                                                \
    X(AgentEditableModuleWriteError)

// Joins the seven groups whose values live in the store's own records: 24 + 21 + 14 + 3 + 11 + 14
// + 11 = 98 fields. X must take two arguments, the enumerator and the member. The writable modules
// stay out because their entries have no member to name, so code that covers all fields expands
// both lists, each with a macro of its own. The order of the groups here fixes the order of the
// enumerators.
#define QM_SIDEBAR_STORE_STATE_FIELDS(X)                                                                               \
    QM_TMUX_PROJECT_FIELDS(X)                                                                                          \
    QM_DESKTOP_FOCUS_FIELDS(X)                                                                                         \
    QM_AGENT_CONTEXT_FIELDS(X)                                                                                         \
    QM_FOCUS_TRACKING_FIELDS(X)                                                                                        \
    QM_GLOBAL_ACTIVITY_FIELDS(X)                                                                                       \
    QM_MODULE_LAYOUT_FIELDS(X)                                                                                         \
    QM_DASHBOARD_FIELDS(X)

// Values run without gaps from 0, since no entry sets its own: `TmuxPinnedPaneID` is 0,
// `TmuxGitBranch` 11, and `IsClaudeDesktopFrontmost`, the first after the 24 tmux fields, 24.
// Inserting or moving a list entry shifts all the numbers behind it, so a number must not be kept
// beyond one build; `fieldName` gives a form that does not depend on the order. A name that
// appears in two lists is a compile error here.
enum class SidebarStoreField {
// Drops the member name and supplies the comma, as the list entries stand side by side without
// separators.
#define QM_STATE_FIELD_ENUMERATOR(name, member) name,
// The one-argument twin for the writable list; the macro above would not accept its entries.
#define QM_WRITABLE_FIELD_ENUMERATOR(name) name,
    // State fields come first and take 0 to 97, the writable ones follow with 98 to 110. A new
    // state field therefore moves every writable number up by one.
    QM_SIDEBAR_STORE_STATE_FIELDS(QM_STATE_FIELD_ENUMERATOR)
    QM_WRITABLE_MODULE_FIELDS(QM_WRITABLE_FIELD_ENUMERATOR)
#undef QM_STATE_FIELD_ENUMERATOR
#undef QM_WRITABLE_FIELD_ENUMERATOR
};

// Each list entry becomes `+1`, so an expanded list is a sum of ones that the compiler adds up.
// The arguments are ignored; only the number of entries counts.
#define QM_COUNT_STATE_FIELD(name, member) +1
#define QM_COUNT_WRITABLE_FIELD(name) +1
// The leading 0 begins the sum and would keep the expression valid even with empty lists. The
// present lists give 98 + 13 = 111, one more than the highest enumerator, which is what the size
// of the bit set and the loop in `forEach` rely on. A list added to the enumeration must be added
// here as well, or its last fields would lie outside the set.
inline constexpr int sidebarStoreFieldCount =
    0 QM_SIDEBAR_STORE_STATE_FIELDS(QM_COUNT_STATE_FIELD) QM_WRITABLE_MODULE_FIELDS(QM_COUNT_WRITABLE_FIELD);
#undef QM_COUNT_STATE_FIELD
#undef QM_COUNT_WRITABLE_FIELD

// "TmuxGitBranch" for SidebarStoreField::TmuxGitBranch.
QString fieldName(SidebarStoreField field);

// The fields one store operation changed.
class SidebarStoreFields {
public:
    // Starts with no bit set, the state before an operation has changed anything.
    constexpr SidebarStoreFields() = default;
    // Not explicit on purpose of use: a braced list of fields converts to a set, so a caller can
    // write `changed.intersects({a, b})` without naming the type. It goes through `insert`, which
    // is not constexpr, so a set built from names cannot be a compile-time constant, unlike the
    // empty one.
    SidebarStoreFields(std::initializer_list<SidebarStoreField> fields)
    {
        // The order of the list is lost and a field named twice sets the same bit again, so the
        // set has size 1 for a list with one field given twice.
        for (SidebarStoreField field : fields)
            insert(field);
    }

    // `test` checks the index and throws `std::out_of_range` for a value of 111 or more. No
    // enumerator reaches that; only a number cast to the enum could.
    bool contains(SidebarStoreField field) const { return m_bits.test(index(field)); }
    // True when any of `fields` is in the set: what a view asks of an announcement.
    bool intersects(const SidebarStoreFields &fields) const { return (m_bits & fields.m_bits).any(); }
    // Inserting a field that is already present changes nothing, so callers need not ask
    // `contains` first. The index is checked as in `contains`.
    void insert(SidebarStoreField field) { m_bits.set(index(field)); }
    // Adds the other set's fields to this one, for instance to merge the changes of several steps
    // into one announcement. Nothing is ever removed by it.
    SidebarStoreFields &operator|=(const SidebarStoreFields &other)
    {
        // Works on whole bit sets: {0, 2} merged with {2, 21} gives {0, 2, 21}, with the shared
        // field counted once. An empty `other` leaves the set as it was.
        m_bits |= other.m_bits;
        return *this;
    }
    // An empty set also intersects nothing, not even another empty set, so a reader asking with
    // `intersects` gets false for it.
    bool isEmpty() const { return m_bits.none(); }
    // The number of fields present, between 0 and 111, and not the capacity of the set. The cast
    // narrows the `size_t` from `count` without loss, given that bound.
    int size() const { return int(m_bits.count()); }
    // "TmuxFocusedPane, TmuxStatusText", in declaration order: for test messages and logs.
    QString names() const;

    // Calls `function` once for each field present, by ascending number and so in declaration
    // order, whatever the order of insertion. The callable is used as an lvalue and not forwarded,
    // because it may be called many times and must not be moved from after the first. Any result
    // it returns is ignored.
    template <typename Function>
    void forEach(Function &&function) const
    {
        // Walks all 111 positions even for a small set, as `std::bitset` offers no portable way to
        // jump to the next set bit. For {21, 2} the calls are `TmuxFocusedPane` (2) and then
        // `TmuxStatusText` (21).
        for (int i = 0; i < sidebarStoreFieldCount; ++i) {
            // The bit is read at its turn and not from a copy: if the callback inserts into this
            // same set, a higher field is still visited and a lower one is not.
            if (m_bits.test(size_t(i)))
                function(SidebarStoreField(i));
        }
    }

    // Equal means the same fields, regardless of how or in what order they were inserted. The
    // compiler derives `!=` from it.
    bool operator==(const SidebarStoreFields &) const = default;

private:
    // The single place that maps a field to its bit. `forEach` makes the reverse cast, so any
    // other mapping here would need a matching change there.
    static size_t index(SidebarStoreField field) { return size_t(field); }
    // One bit per enumerator, held inside the object, so copying or returning a set needs no heap
    // allocation.
    std::bitset<sidebarStoreFieldCount> m_bits;
};

// The record member behind a state field, specialised by the field's group header.
template <SidebarStoreField F>
struct SidebarStoreFieldTraits;

// In a group header, for each (enumerator, member) of its list: the record that holds
// the field, the member and its type.
#define QM_STORE_FIELD_TRAITS(Record, name, memberName)                                                                \
    template <>                                                                                                        \
    struct SidebarStoreFieldTraits<SidebarStoreField::name> {                                                          \
        using Group = Record;                                                                                          \
        static constexpr auto member = &Record::memberName;                                                            \
        using Type = std::remove_cvref_t<decltype(std::declval<Record &>().memberName)>;                               \
    };

// The plain value type of the member, because the traits strip reference and const from it; a
// static check can thus compare it with another declaration by `std::is_same_v`. It works only
// where the header of the field's group is included, since the traits are merely declared above
// and using them without their specialisation does not compile.
template <SidebarStoreField F>
using SidebarStoreFieldType = typename SidebarStoreFieldTraits<F>::Type;

} // namespace qm

// Lets Qt carry the set in a `QVariant` or as a signal argument. It stands outside the namespace
// with the qualified name because the macro specialises a Qt template at global scope. Qt needs a
// complete type with public default constructor, copy constructor and destructor, so the class
// must keep all three.
Q_DECLARE_METATYPE(qm::SidebarStoreFields)
