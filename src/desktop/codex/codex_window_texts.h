#pragma once

// What the texts of a Codex Desktop window are: times, window chrome, the composer's
// placeholder, model, branch and work-mode labels, project names. Codex publishes
// nothing about its window, so its labels are told apart by their words and shapes.
// Membership tests compare lower-cased text with the word lists exactly.

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace qm::CodexWindowTexts {

// "today", "yesterday", "2h", "5m ago", "10:42 pm".
bool looksLikeTimestamp(const QString &text);
// The sidebar's and menus' own words ("settings", "new chat", ...), signed counts
// ("+120", "-3,400") and "3 files changed"; the text is trimmed first.
bool isIgnoredChromeStaticText(const QString &text);
// An empty composer, or one that shows its hint ("Ask Codex anything…").
bool isPlaceholderInputDraft(const QString &text);
bool isModelTitle(const QString &text);
bool isBranchTitle(const QString &text);
bool isWorkModeTitle(const QString &text);
// One word of letters, digits, ".", "_" and "-" (at most 64 characters) that is no
// label of another kind.
bool looksLikeProjectName(const QString &text);
// A sidebar row's or hint's title: not blank, not a time, not chrome, and not a single
// project-shaped word (a project heading).
bool isUsableChatTitle(const QString &text);

// Lower-cased, in one of the lists.
bool isChromeStopWord(const QString &lowercased);
bool isNeverProjectWord(const QString &lowercased);
bool isSandboxLabel(const QString &lowercased);
bool isReasoningEffortLabel(const QString &lowercased);

} // namespace qm::CodexWindowTexts
