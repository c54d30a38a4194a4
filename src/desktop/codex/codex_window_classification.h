#pragma once

// What a Codex Desktop window shows, read from its accessibility tree: the chat title
// and where it was found, the project, the composer's pop-up labels (branch, model,
// reasoning effort, sandbox and work mode), the draft being typed and the texts that
// may name the chat's thread. Heuristics over texts and geometry: the sidebar lists
// projects as headings with their chats below, the header strip shows the chat title
// and a project button, the composer sits among its pop-up buttons.
//
// Frames are in global display points (origin top-left, y down); every call reads the
// tree afresh and keeps nothing. Reads block on the other process: worker threads only.

#include "platform/accessible_element.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

struct LabeledElement {
    QString text;
    std::optional<QRectF> frame; // absent when position or size cannot be read

    bool operator==(const LabeledElement &) const = default;
};

// Which chat a row of the Codex sidebar holds.
struct SidebarChatHint {
    QString chatTitle;
    std::optional<QRectF> rowFrame;

    bool operator==(const SidebarChatHint &) const = default;
};

// What the main window's header strip shows; never both absent.
struct MainWindowHeaderContext {
    std::optional<QString> chatTitle;
    std::optional<QString> projectName;

    bool operator==(const MainWindowHeaderContext &) const = default;
};

struct WindowClassification {
    // Just the chat title when it came from a sidebar row or the header, else up to 20
    // filtered static texts of the window.
    QStringList staticTextCandidates;
    std::optional<QString> chatTitle;
    // "pointer row", "selected row", "focused row", "window header" or "static text".
    std::optional<QString> chatTitleSource;
    std::optional<QString> projectName;
    std::optional<QString> branch;
    std::optional<QString> model;
    std::optional<QString> reasoningEffort;
    std::optional<QString> sandboxMode;
    std::optional<QString> workMode;
    std::optional<QString> inputDraft;

    bool operator==(const WindowClassification &) const = default;
};

namespace CodexWindowClassifier {

inline constexpr int windowElementBudget = 2000;
inline constexpr int rowElementBudget = 120;
inline constexpr int candidateLimit = 20;

// The window geometry the sidebar and header rules use.
bool isWide(const std::optional<QRectF> &windowFrame);
// minX plus 14 % of the width, held within 260 and 340 points.
double sidebarBoundaryX(const QRectF &windowFrame);
double headerBottomY(const QRectF &windowFrame);

// Walks the window (document order, at most 2,000 elements), then assembles.
WindowClassification classify(AccessibleElement &window, AccessibleElement *focusedElement,
                              const std::optional<QPointF> &pointerLocation);

// The assembly from what the walk collected; reads nothing from a tree.
WindowClassification classify(const std::optional<QRectF> &windowFrame, const QList<LabeledElement> &staticTextElements,
                              const QList<LabeledElement> &buttonTitleElements, const QStringList &popupTitles,
                              const QStringList &anchoredPopupTitles,
                              const std::optional<SidebarChatHint> &selectedChatHint,
                              const std::optional<SidebarChatHint> &pointerChatHint,
                              const std::optional<SidebarChatHint> &focusedChatHint,
                              const std::optional<QString> &inputDraft);

// Branch, model, reasoning effort, sandbox and work mode from pop-up titles, and the
// first title of no kind as the project.
WindowClassification classifyPopupTitles(const QStringList &titles);

std::optional<MainWindowHeaderContext> preferredMainWindowHeaderContext(const std::optional<QRectF> &windowFrame,
                                                                        const QList<LabeledElement> &staticTextElements,
                                                                        const QList<LabeledElement> &buttonTitleElements);

// The chat title of a sidebar row element.
std::optional<SidebarChatHint> sidebarChatHint(AccessibleElement &row, const std::optional<QRectF> &windowFrame);
// The sidebar chat row under the pointer.
std::optional<SidebarChatHint> sidebarChatHint(const QPointF &point, const std::optional<QRectF> &windowFrame,
                                               const QList<LabeledElement> &staticTextElements);

// The sidebar's texts, top to bottom, trimmed; absent bounds mean the header bottom
// and the sidebar boundary.
QList<LabeledElement> sidebarStaticTextElements(const QRectF &windowFrame, const QList<LabeledElement> &staticTextElements,
                                                std::optional<double> headerMaxY = std::nullopt,
                                                std::optional<double> sidebarBoundaryX = std::nullopt);

// The static texts inside one element (at most 120 elements walked).
QList<LabeledElement> labeledStaticTexts(AccessibleElement &element);

// Pop-up button titles around the composer: up to three ancestors up, two levels down.
QStringList popupTitles(AccessibleElement &anchor);
void collectPopupTitles(AccessibleElement &element, QStringList &titles, QSet<QString> &seen, int remainingDepth);

bool isSelectedSidebarCandidate(const std::optional<QString> &role, AccessibleElement &element);

// The titles that may select the chat's thread: none for a title from loose text.
QStringList threadLookupTitleCandidates(const WindowClassification &classification);

} // namespace CodexWindowClassifier

} // namespace qm
