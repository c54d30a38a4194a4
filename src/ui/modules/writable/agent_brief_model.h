#pragma once

// What the Agent Brief card shows, as pure values: the brief's text read into its four
// parts (one current line, next steps, blockers, notes), the card's subtitle, the
// content writes of the audit log with their labels, and the fixed instructions that
// tell a coding agent how to keep `.quillmarsh/brief.md` current.

#include "models/agent_editable_module_models.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

// The brief read leniently: headings choose the section, other lines are items.
struct ParsedAgentEditableModule {
    std::optional<QString> currentLine;
    QStringList nextItems;
    // Placeholders ("none", "no blockers", ...) left out.
    QStringList blockers;
    // Notes, items outside any known section, and Current items after the first.
    QStringList notes;

    bool isEmpty() const { return !currentLine && nextItems.isEmpty() && blockers.isEmpty() && notes.isEmpty(); }
    bool operator==(const ParsedAgentEditableModule &) const = default;
};

// Never fails: unknown headings and text before the first heading become notes.
ParsedAgentEditableModule parseAgentEditableModule(QStringView text);

namespace AgentBrief {

// The Next and Blockers cards draw this many rows; the Blockers count counts all.
inline constexpr qsizetype shownListItems = 6;
// Recent Writes shows this many of the newest content writes.
inline constexpr qsizetype shownWrites = 6;

inline const QString emptyTitle = QStringLiteral("No working brief yet.");
inline const QString emptyMessage =
    QStringLiteral("Use a short Current / Next / Blockers brief instead of a long running note.");
inline const QString clearMenuTitle = QStringLiteral("Clear Brief\u2026");
inline const QString clearAlertTitle = QStringLiteral("Clear Agent Brief?");
inline const QString clearAlertMessage = QStringLiteral("This removes the current project brief.");
inline const QString approvalTitle = QStringLiteral("Store brief in this repo?");
inline const QString approvalMessage = QStringLiteral(
    "Allow Quillmarsh to create `.quillmarsh/project-id` and `.quillmarsh/brief.md` for this project so the "
    "brief follows the repo instead of only living in app-global state.");
inline const QString copyInstructionsTitle = QStringLiteral("Copy Agent Instructions");
inline const QString recentWritesTitle = QStringLiteral("Recent Writes");
inline const QString recentWritesKey = QStringLiteral("agentEditable.recentWrites");

// The text "Copy Agent Instructions" puts on the clipboard: the same for every project.
const QString &agentInstructionsText();

// "12 revs" for a record at revision 12; none without a record.
std::optional<QString> subtitle(const std::optional<AgentEditableModuleRecord> &record);

// The writes that changed the text (not the switches of agent writes), newest first.
QList<AgentEditableModuleAuditEntry> contentWrites(const QList<AgentEditableModuleAuditEntry> &entries);

// "User", "Claude", "Codex".
QString writerName(AgentEditableModuleWriterSource source);
// "Replace", "Append", "Patch", "Clear"; the switches have none.
QString actionLabel(AgentEditableModuleAuditAction action);

// The approval message as rich text: the back-quoted paths as inline code in
// `codeFamily`.
QString approvalMessageHtml(const QString &codeFamily);

} // namespace AgentBrief

} // namespace qm
