/*
 * Turns one macro list into the types a panel's root state is built on, by expanding it four
 * times: as enumerators, as a count, as data members and as compile-time traits. The enumerators
 * double as bit positions, so the count sizes the bitset with which a change says which fields it
 * touched. A second list adds names whose values live elsewhere; they get an enumerator and a bit,
 * but no data member and no traits. Each helper macro is defined just before its expansion and
 * undefined right after it.
 */
#pragma once

// The view-local state of one panel's root view, field by field, with the values a new
// panel starts from. Nothing here is saved: every panel starts on the Overview tab with
// every overlay closed and every choice at its default (the collapse sets, which do
// survive, live in SidebarCollapseState).
//
// Each field is named once in QM_SIDEBAR_ROOT_FIELDS(X) as X(enumerator, member, type,
// initial value); the enum SidebarRootField, the record SidebarRootValues and the
// set SidebarRootFields follow from it. A module view that needs a state of its own
// adds one line here.

#include "models/command_staging_models.h"
#include "models/commit_summary.h"
#include "models/global_project_choices.h"
#include "models/inspector_item.h"
#include "models/sidebar_module_id.h"
#include "ui/sidebar/sidebar_view_mode.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <bitset>
#include <initializer_list>
#include <optional>

namespace qm {

// The preprocessor splits arguments at commas and does not respect angle brackets, so a type such
// as a map with two parameters can't be written here directly; give it an alias first. The
// backslashes join the list into one line, which is why no comment can stand between the entries.
// The order of the entries fixes the enumerator values, so inserting one shifts the values of
// those after it.
#define QM_SIDEBAR_ROOT_FIELDS(X)                                                                                      \
    X(SelectedSidebarView, selectedSidebarView, SidebarViewMode, SidebarViewMode::overview)                            \
    X(DraggingModule, draggingModule, std::optional<SidebarModuleID>, std::nullopt)                                    \
    X(IsModuleReorderMode, isModuleReorderMode, bool, false)                                                           \
    X(ModuleScopedEditModule, moduleScopedEditModule, std::optional<SidebarModuleID>, std::nullopt)                    \
    X(TaskFieldFocused, taskFieldFocused, bool, false)                                                                 \
    X(ShowAllPorts, showAllPorts, bool, false)                                                                         \
    X(GitStatusShowAll, gitStatusShowAll, bool, false)                                                                 \
    X(HoveredCommitIndex, hoveredCommitIndex, std::optional<qint64>, std::nullopt)                                     \
    X(CommitPopoverIndex, commitPopoverIndex, std::optional<qint64>, std::nullopt)                                     \
    X(CommitSummary, commitSummary, std::optional<CommitSummary>, std::nullopt)                                        \
    X(ActiveInspector, activeInspector, std::optional<InspectorItem>, std::nullopt)                                    \
    X(InspectorSearchText, inspectorSearchText, QString, QString())                                                    \
    X(IsGlobalSearchPresented, isGlobalSearchPresented, bool, false)                                                   \
    X(IsHeaderToolbarExpanded, isHeaderToolbarExpanded, bool, false)                                                   \
    X(AgentEditableModuleNameDraft, agentEditableModuleNameDraft, QString, QString())                                  \
    X(AgentEditableModuleDraft, agentEditableModuleDraft, QString, QString())                                          \
    X(IsConfirmingAgentEditableClear, isConfirmingAgentEditableClear, bool, false)                                     \
    X(AgentEditableTaskDraftTitle, agentEditableTaskDraftTitle, QString, QString())                                    \
    X(ProjectChecklistDraftTitle, projectChecklistDraftTitle, QString, QString())                                      \
    X(CommandStagingDraftTitle, commandStagingDraftTitle, QString, QString())                                          \
    X(CommandStagingDraftContent, commandStagingDraftContent, QString, QString())                                      \
    X(CommandStagingDraftKind, commandStagingDraftKind, CommandStagingItemKind, CommandStagingItemKind::command)       \
    X(TmuxIntegrationMessage, tmuxIntegrationMessage, std::optional<QString>, std::nullopt)                            \
    X(IsRunningTmuxIntegrationAction, isRunningTmuxIntegrationAction, bool, false)                                     \
    X(HeaderShowsFullPath, headerShowsFullPath, bool, false)                                                           \
    X(ExpandedGlobalProjectActivities, expandedGlobalProjectActivities, QSet<QString>, QSet<QString>())                \
    X(GlobalProjectSortMode, globalProjectSortMode, GlobalProjectSortMode, GlobalProjectSortMode::recentActivity)      \
    X(GlobalProjectFilterMode, globalProjectFilterMode, GlobalProjectFilterMode, GlobalProjectFilterMode::all)         \
    X(GlobalProjectDateRange, globalProjectDateRange, GlobalProjectDateRange, GlobalProjectDateRange::today)           \
    X(IsProjectVisibilityEditorPresented, isProjectVisibilityEditorPresented, bool, false)                             \
    X(ExpandedSinceLastFocusEntries, expandedSinceLastFocusEntries, QSet<QUuid>, QSet<QUuid>())                        \
    X(SelectedSinceLastFocusSpanID, selectedSinceLastFocusSpanID, std::optional<QUuid>, std::nullopt)                  \
    X(ExpandedGoalRows, expandedGoalRows, QSet<QString>, QSet<QString>())                                              \
    X(SelectedSinceLastFocusPopover, selectedSinceLastFocusPopover, std::optional<SinceLastFocusPopoverKind>,          \
      std::nullopt)                                                                                                    \
    X(TuckDragStartFraction, tuckDragStartFraction, std::optional<double>, std::nullopt)                               \
    X(ThemeChangeMessage, themeChangeMessage, std::optional<QString>, std::nullopt)                                    \
    X(ThemeChangeMessageID, themeChangeMessageID, QUuid, QUuid::createUuid())

// Held elsewhere and announced under these names as well: the collapse sets
// (SidebarCollapseState) and the tmux integration's status (SharedTmuxIntegrationStatus).
#define QM_SIDEBAR_ROOT_SHARED_FIELDS(X)                                                                               \
    X(CollapsedSections)                                                                                               \
    X(CollapsedSubheadings)                                                                                            \
    X(TmuxIntegrationStatus)                                                                                           \
    X(HasLoadedTmuxIntegrationStatus)

// The enum has to be scoped: some enumerators, such as CommitSummary and GlobalProjectSortMode,
// share their name with a type in this namespace. No value is given explicitly, so they run from 0
// without gaps, the 37 stored fields first (0 to 36) and then the 4 shared ones, CollapsedSections
// being 37.
enum class SidebarRootField {
#define QM_ROOT_FIELD_ENUMERATOR(name, member, type, initial) name,
#define QM_ROOT_SHARED_FIELD_ENUMERATOR(name) name,
    QM_SIDEBAR_ROOT_FIELDS(QM_ROOT_FIELD_ENUMERATOR) QM_SIDEBAR_ROOT_SHARED_FIELDS(QM_ROOT_SHARED_FIELD_ENUMERATOR)
#undef QM_ROOT_FIELD_ENUMERATOR
#undef QM_ROOT_SHARED_FIELD_ENUMERATOR
};

// Variadic so that the same macro accepts the four arguments of a stored field and the single one
// of a shared field.
#define QM_COUNT_ROOT_FIELD(...) +1
// Expands to 0 +1 +1 and so on, one +1 for each entry: 37 stored and 4 shared fields give 41. The
// last enumerator is therefore 40, the highest bit the set below can hold.
inline constexpr int sidebarRootFieldCount =
    0 QM_SIDEBAR_ROOT_FIELDS(QM_COUNT_ROOT_FIELD) QM_SIDEBAR_ROOT_SHARED_FIELDS(QM_COUNT_ROOT_FIELD);
#undef QM_COUNT_ROOT_FIELD

// The initial values become default member initializers, which run anew for each record built. Two
// fresh records therefore get different themeChangeMessageID values, since QUuid::createUuid() is
// called for each of them.
struct SidebarRootValues {
#define QM_ROOT_FIELD_MEMBER(name, member, type, initial) type member = initial;
    QM_SIDEBAR_ROOT_FIELDS(QM_ROOT_FIELD_MEMBER)
#undef QM_ROOT_FIELD_MEMBER
};

// The fields one change of the root state announces.
class SidebarRootFields {
public:
    constexpr SidebarRootFields() = default;
    // Not explicit, so a braced list of fields converts to a set where one is expected. Naming a
    // field twice sets the same bit again and changes nothing.
    SidebarRootFields(std::initializer_list<SidebarRootField> fields)
    {
        for (SidebarRootField field : fields)
            m_bits.set(size_t(field));
    }

    // std::bitset::test throws when the position is out of range; a declared enumerator can't
    // trigger that, because the count covers both lists.
    bool contains(SidebarRootField field) const { return m_bits.test(size_t(field)); }
    // True when at least one field is in both sets. An empty set intersects nothing, not even
    // itself, so a listener filtering with this never matches an empty change.
    bool intersects(const SidebarRootFields &fields) const { return (m_bits & fields.m_bits).any(); }
    void insert(SidebarRootField field) { m_bits.set(size_t(field)); }
    bool isEmpty() const { return m_bits.none(); }
    // Compares the bits, so the order in which fields were inserted makes no difference.
    bool operator==(const SidebarRootFields &) const = default;

private:
    // Bit n stands for the enumerator with value n, shared fields included.
    std::bitset<sidebarRootFieldCount> m_bits;
};

// Declared without a body on purpose of the lookup: only stored fields get a specialization below,
// so asking for the traits of a shared field such as CollapsedSections fails to compile instead of
// reaching for a member that SidebarRootValues doesn't have.
template <SidebarRootField F>
struct SidebarRootFieldTraits;

// Ties an enumerator to its data member, so generic code can read or write
// values.*SidebarRootFieldTraits<F>::member with the right Type and announce F without a switch.
// The second parameter is called memberName because the body declares a constant called member,
// which the macro would otherwise replace.
#define QM_ROOT_FIELD_TRAITS(name, memberName, type, initial)                                                          \
    template <>                                                                                                        \
    struct SidebarRootFieldTraits<SidebarRootField::name> {                                                            \
        static constexpr auto member = &SidebarRootValues::memberName;                                                 \
        using Type = type;                                                                                             \
    };
QM_SIDEBAR_ROOT_FIELDS(QM_ROOT_FIELD_TRAITS)
#undef QM_ROOT_FIELD_TRAITS

} // namespace qm

// Has to stand at global scope, outside namespace qm, and after the class is complete. It lets a
// set of fields be stored in a QVariant.
Q_DECLARE_METATYPE(qm::SidebarRootFields)
