#pragma once

// The project of the focused Codex chat, worked out from the sidebar, which lists
// projects as headings each followed by its chats: first from the position of the
// chat's row, then by comparing the chat title with the titles under each heading.
// Also the last-resort pick from loose window texts and the check that keeps only
// project names Codex itself knows as workspaces. Pure.

#include "desktop/codex/codex_window_classification.h"

#include <QtCore/QStringList>
#include <optional>

namespace qm::CodexProjectNameInference {

std::optional<QString> inferSidebarProjectName(const std::optional<QRectF> &windowFrame,
                                               const QList<LabeledElement> &staticTextElements,
                                               const std::optional<QRectF> &chatRowFrame,
                                               const std::optional<QString> &chatTitle);
// The project heading above the chat's row.
std::optional<QString> inferSidebarProjectNameByRowPosition(const QList<LabeledElement> &sidebarElements,
                                                            const std::optional<QRectF> &chatRowFrame);

// Lower-cased, Markdown links and other punctuation gone, spaces collapsed.
QString normalizedTitleForComparison(const QString &title);
// The content words: pieces of at least three characters that are no stop words.
QStringList significantTitleTokens(const QString &text);
// 1000 equal, 850 one begins with the other, 700 one contains the other, 600 every
// content word of `a` in `b`, 400 at least two and 60 % of them, else 0. Not symmetric.
int titleSimilarityScore(const QString &a, const QString &b);

// The first project-shaped text among the first six candidates.
std::optional<QString> inferProjectName(const QStringList &candidates);
// The trimmed name, kept only when a known workspace root has that folder name
// (without roots, every name is kept).
std::optional<QString> sanitizedClassifiedProjectName(const std::optional<QString> &name,
                                                      const std::optional<QStringList> &knownWorkspaceRoots);

} // namespace qm::CodexProjectNameInference
