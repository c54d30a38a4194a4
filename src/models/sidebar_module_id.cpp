/*
 * Keeps the texts and the selectable flag of each sidebar module in one constant table and answers
 * lookups from it. Going from a module to its data is an array access by enumerator value, while
 * going from raw text to a module is a linear search. The selectable list is filtered from the
 * same table, but the default order is a separate list written out by hand. Display modes have
 * their own small pair of conversions at the end.
 */
#include "models/sidebar_module_id.h"

#include <QtCore/QHashFunctions>

namespace qm {

namespace {

// One row of the catalogue. The texts are pointers to null-terminated UTF-16 literals, which live
// as long as the program, so the table can be constexpr and owns nothing.
struct ModuleInfo {
    // Repeats the enumerator that the row's position already implies; the searches that walk the
    // table return this field, while info relies on the position.
    SidebarModuleID module;
    const char16_t *raw;
    const char16_t *title;
    const char16_t *icon;
    bool selectable;
};

// In catalogue order; the order of the selectable list follows it.
constexpr ModuleInfo moduleTable[] = {
    {SidebarModuleID::sessions, u"sessions", u"Sessions", u"rectangle.stack.person.crop", true},
    {SidebarModuleID::globalGitActivity, u"globalGitActivity", u"Git Activity",
     u"clock.arrow.trianglehead.counterclockwise.rotate.90", true},
    {SidebarModuleID::fileTree, u"fileTree", u"Files", u"folder.fill", true},
    {SidebarModuleID::gitHistory, u"gitHistory", u"Git History",
     u"clock.arrow.trianglehead.counterclockwise.rotate.90", true},
    {SidebarModuleID::gitStatus, u"gitStatus", u"Git Status", u"arrow.triangle.branch", true},
    {SidebarModuleID::sinceLastFocus, u"sinceLastFocus", u"Since Last Focus", u"clock.badge.exclamationmark", true},
    {SidebarModuleID::goal, u"goal", u"Goal", u"target", true},
    {SidebarModuleID::agentEditableModule, u"agentEditableModule", u"Agent Brief", u"square.and.pencil", true},
    {SidebarModuleID::nextActions, u"nextActions", u"Next Actions", u"checklist.checked", false},
    {SidebarModuleID::commandStaging, u"commandStaging", u"Command Staging", u"terminal.badge.plus", false},
    {SidebarModuleID::compilerAPI, u"compilerAPI", u"Compiler API", u"hammer", false},
    {SidebarModuleID::activityTimeline, u"activityTimeline", u"Activity Timeline", u"list.bullet.rectangle.portrait",
     false},
    {SidebarModuleID::environment, u"environment", u"Environment", u"terminal", true},
    {SidebarModuleID::dependencies, u"dependencies", u"Dependencies", u"shippingbox", true},
    {SidebarModuleID::processesAndPorts, u"processesAndPorts", u"Processes & Ports", u"network", true},
    {SidebarModuleID::agentSkills, u"agentSkills", u"Agent Skills", u"sparkles.rectangle.stack", true},
    {SidebarModuleID::agentTodo, u"agentTodo", u"Agent Todo", u"checklist", false},
    {SidebarModuleID::claudeCode, u"claudeCode", u"Claude Code", u"bubble.left.and.bubble.right", false},
    {SidebarModuleID::codex, u"codex", u"Codex", u"terminal.fill", false},
    {SidebarModuleID::toolCallTimeline, u"toolCallTimeline", u"Tool Calls", u"timeline.selection", true},
    {SidebarModuleID::agentCLISettings, u"agentCLISettings", u"Agent Config", u"gearshape.2", true},
    {SidebarModuleID::status, u"status", u"Status", u"circle.grid.2x2", false},
    {SidebarModuleID::tasks, u"tasks", u"Tasks", u"checklist.checked", false},
    {SidebarModuleID::quickActions, u"quickActions", u"Quick Actions", u"bolt.fill", false},
    {SidebarModuleID::notes, u"notes", u"Notes", u"note.text", true},
    {SidebarModuleID::recentActivity, u"recentActivity", u"Recent Activity", u"clock.fill", false},
};

// Uses the enumerator's number as the row index, so table and enum must list the modules in the
// same order. For example, fileTree is the third enumerator, value 2, and its data is in
// moduleTable[2]. An enumerator inserted without a row at the same place would shift the data of
// those after it. The argument must be a declared enumerator, as the index is not range-checked.
const ModuleInfo &info(SidebarModuleID module)
{
    return moduleTable[static_cast<int>(module)];
}

} // namespace

QString rawValue(SidebarModuleID module)
{
    // Without a length argument, fromUtf16 reads up to the terminating null and returns a string
    // with its own copy of the text.
    return QString::fromUtf16(info(module).raw);
}

std::optional<SidebarModuleID> sidebarModuleIDFromRawValue(QStringView raw)
{
    for (const ModuleInfo &entry : moduleTable) {
        // The view takes its length from the terminating null and compares without copying the
        // text.
        if (raw == QStringView(entry.raw))
            return entry.module;
    }
    return std::nullopt;
}

QString title(SidebarModuleID module)
{
    return QString::fromUtf16(info(module).title);
}

QString iconName(SidebarModuleID module)
{
    return QString::fromUtf16(info(module).icon);
}

const QList<SidebarModuleID> &selectableSidebarModules()
{
    // Built by the lambda on the first call and kept, so later calls return a reference to the
    // same list. Initialisation of a local static is thread-safe.
    static const QList<SidebarModuleID> modules = [] {
        QList<SidebarModuleID> list;
        for (const ModuleInfo &entry : moduleTable) {
            if (entry.selectable)
                list.append(entry.module);
        }
        return list;
    }();
    return modules;
}

bool isSelectable(SidebarModuleID module)
{
    // Reads the flag straight from the table, so it agrees with selectableSidebarModules without
    // searching that list.
    return info(module).selectable;
}

const QList<SidebarModuleID> &defaultSidebarModuleOrder()
{
    // Display order, which differs from the catalogue: globalGitActivity comes before sessions
    // here. All nine entries are marked selectable in the table; a change to those flags does not
    // alter this list.
    static const QList<SidebarModuleID> order{
        SidebarModuleID::globalGitActivity, SidebarModuleID::sessions,   SidebarModuleID::fileTree,
        SidebarModuleID::gitStatus,         SidebarModuleID::goal,       SidebarModuleID::agentEditableModule,
        SidebarModuleID::toolCallTimeline,  SidebarModuleID::sinceLastFocus, SidebarModuleID::gitHistory,
    };
    return order;
}

size_t qHash(SidebarModuleID module, size_t seed) noexcept
{
    // The leading :: is needed: inside this namespace the unqualified name finds the qHash
    // declared here, which does not accept an int.
    return ::qHash(static_cast<int>(module), seed);
}

QString rawValue(SidebarModuleDisplayMode mode)
{
    switch (mode) {
    case SidebarModuleDisplayMode::expanded: return QStringLiteral("expanded");
    case SidebarModuleDisplayMode::compact: return QStringLiteral("compact");
    case SidebarModuleDisplayMode::collapsed: break;
    }
    return QStringLiteral("collapsed");
}

std::optional<SidebarModuleDisplayMode> sidebarModuleDisplayModeFromRawValue(QStringView raw)
{
    // Walks the shared list of modes, so a mode added to the enum is readable only once
    // allSidebarModuleDisplayModes returns it.
    for (SidebarModuleDisplayMode mode : allSidebarModuleDisplayModes()) {
        if (raw == rawValue(mode))
            return mode;
    }
    return std::nullopt;
}

QList<SidebarModuleDisplayMode> allSidebarModuleDisplayModes()
{
    return {SidebarModuleDisplayMode::expanded, SidebarModuleDisplayMode::compact, SidebarModuleDisplayMode::collapsed};
}

} // namespace qm
