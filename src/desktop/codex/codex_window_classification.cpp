#include "desktop/codex/codex_window_classification.h"

#include "base/characters.h"
#include "desktop/codex/codex_project_name_inference.h"
#include "desktop/codex/codex_window_texts.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qm::CodexWindowClassifier {

using namespace CodexWindowTexts;
namespace readers = AccessibilityReaders;

namespace {

constexpr double headerHeight = 56;

// Stable sorts for comparators with tolerances, which are no strict weak orders: a
// short list by straight insertion (each element, in collected order, moves left while
// it goes before its left neighbour), a long one by a merge that takes from the right
// half only what goes before the left half's head.
template <typename T>
void mergeSort(QList<T> &list, qsizetype begin, qsizetype end, const std::function<bool(const T &, const T &)> &before)
{
    if (end - begin < 2)
        return;
    const qsizetype middle = begin + (end - begin) / 2;
    mergeSort(list, begin, middle, before);
    mergeSort(list, middle, end, before);
    QList<T> merged;
    merged.reserve(end - begin);
    qsizetype left = begin;
    qsizetype right = middle;
    while (left < middle && right < end)
        merged.append(before(list[right], list[left]) ? list[right++] : list[left++]);
    while (left < middle)
        merged.append(list[left++]);
    while (right < end)
        merged.append(list[right++]);
    std::move(merged.begin(), merged.end(), list.begin() + begin);
}

template <typename T>
void toleranceSort(QList<T> &list, const std::function<bool(const T &, const T &)> &before)
{
    if (list.size() >= 64) {
        mergeSort(list, 0, list.size(), before);
        return;
    }
    for (qsizetype i = 1; i < list.size(); ++i) {
        for (qsizetype j = i; j > 0 && before(list[j], list[j - 1]); --j)
            std::swap(list[j], list[j - 1]);
    }
}

QRectF frameOrZero(const LabeledElement &element)
{
    return element.frame.value_or(QRectF());
}

std::optional<QString> trimmedString(const QString &name, AccessibleElement &element)
{
    std::optional<QString> value = readers::stringAttribute(name, element);
    if (value)
        *value = value->trimmed();
    return value;
}

bool isEqualIgnoringCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A depth-first walk in document order with an explicit stack: each element before
// its children, the first child first. Stops after `budget` elements.
// The root is the caller's: the walk holds it without owning it, for the call only.
void walk(AccessibleElement &root, int budget, const std::function<void(const AccessibleElementPointer &)> &visit)
{
    QList<AccessibleElementPointer> stack;
    int processed = 0;
    stack.append(AccessibleElementPointer(&root, [](AccessibleElement *) {}));
    while (!stack.isEmpty() && processed < budget) {
        const AccessibleElementPointer element = stack.takeLast();
        ++processed;
        visit(element);
        const QList<AccessibleElementPointer> children = readers::children(*element);
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            stack.append(*child);
    }
}

} // namespace

bool isWide(const std::optional<QRectF> &windowFrame)
{
    return windowFrame && windowFrame->width() >= 1000;
}

double sidebarBoundaryX(const QRectF &windowFrame)
{
    return windowFrame.left() + std::clamp(windowFrame.width() * 0.14, 260.0, 340.0);
}

double headerBottomY(const QRectF &windowFrame)
{
    return windowFrame.top() + headerHeight;
}

bool isSelectedSidebarCandidate(const std::optional<QString> &role, AccessibleElement &element)
{
    if (!role || (*role != u"AXButton" && *role != u"AXRow" && *role != u"AXGroup"))
        return false;
    if (readers::boolAttribute(QStringLiteral("AXSelected"), element).value_or(false))
        return true;
    return readers::boolAttribute(QStringLiteral("AXFocused"), element).value_or(false);
}

QList<LabeledElement> labeledStaticTexts(AccessibleElement &element)
{
    QList<LabeledElement> texts;
    walk(element, rowElementBudget, [&](const AccessibleElementPointer &e) {
        if (trimmedString(QStringLiteral("AXRole"), *e) != u"AXStaticText")
            return;
        const QString value = trimmedString(QStringLiteral("AXValue"), *e).value_or(QString());
        if (!value.isEmpty())
            texts.append({value, readers::frame(*e)});
    });
    return texts;
}

std::optional<SidebarChatHint> sidebarChatHint(AccessibleElement &row, const std::optional<QRectF> &windowFrame)
{
    if (!isWide(windowFrame))
        return std::nullopt;
    const std::optional<QRectF> rowFrame = readers::frame(row);
    const double boundary = sidebarBoundaryX(*windowFrame);
    if (!rowFrame || rowFrame->left() >= boundary || rowFrame->top() <= headerBottomY(*windowFrame)
        || rowFrame->width() <= 24 || rowFrame->height() <= 12)
        return std::nullopt;

    QList<LabeledElement> texts;
    for (const LabeledElement &text : labeledStaticTexts(row)) {
        if (!text.frame)
            continue;
        const QRectF &f = *text.frame;
        if (f.left() < boundary && f.top() >= rowFrame->top() - 2 && f.bottom() <= rowFrame->bottom() + 2
            && f.height() > 6 && isUsableChatTitle(text.text))
            texts.append(text);
    }
    toleranceSort<LabeledElement>(texts, [](const LabeledElement &a, const LabeledElement &b) {
        const double widthA = frameOrZero(a).width();
        const double widthB = frameOrZero(b).width();
        if (std::abs(widthA - widthB) > 2)
            return widthA > widthB;
        return characterCount(a.text) > characterCount(b.text);
    });
    if (texts.isEmpty())
        return std::nullopt;
    return SidebarChatHint{texts.first().text, rowFrame};
}

QList<LabeledElement> sidebarStaticTextElements(const QRectF &windowFrame, const QList<LabeledElement> &staticTextElements,
                                                std::optional<double> headerMaxY, std::optional<double> boundaryX)
{
    const double headerBottom = headerMaxY.value_or(headerBottomY(windowFrame));
    const double boundary = boundaryX.value_or(sidebarBoundaryX(windowFrame));
    QList<LabeledElement> kept;
    for (const LabeledElement &element : staticTextElements) {
        if (!element.frame)
            continue;
        const QRectF &f = *element.frame;
        const QString text = element.text.trimmed();
        if (f.left() < boundary && f.top() > headerBottom && f.height() > 6 && f.width() > 8 && !text.isEmpty()
            && !looksLikeTimestamp(text) && !isIgnoredChromeStaticText(text))
            kept.append({text, element.frame});
    }
    toleranceSort<LabeledElement>(kept, [](const LabeledElement &a, const LabeledElement &b) {
        const QRectF fa = frameOrZero(a);
        const QRectF fb = frameOrZero(b);
        if (std::abs(fa.top() - fb.top()) > 2)
            return fa.top() < fb.top();
        return fa.left() < fb.left();
    });
    return kept;
}

std::optional<SidebarChatHint> sidebarChatHint(const QPointF &point, const std::optional<QRectF> &windowFrame,
                                               const QList<LabeledElement> &staticTextElements)
{
    if (!isWide(windowFrame))
        return std::nullopt;
    const QRectF &window = *windowFrame;
    if (point.x() < window.left() || point.x() >= sidebarBoundaryX(window) || point.y() <= headerBottomY(window)
        || point.y() > window.bottom())
        return std::nullopt;

    QList<LabeledElement> rows = sidebarStaticTextElements(window, staticTextElements);
    rows.removeIf([](const LabeledElement &row) { return looksLikeProjectName(row.text); });
    QList<LabeledElement> near;
    for (const LabeledElement &row : std::as_const(rows)) {
        const QRectF f = frameOrZero(row);
        if (point.y() >= f.top() - 10 && point.y() <= f.bottom() + 10)
            near.append(row);
    }
    const QList<LabeledElement> &pool = near.isEmpty() ? rows : near;
    if (pool.isEmpty())
        return std::nullopt;

    const auto distance = [&](const LabeledElement &row) { return std::abs(point.y() - frameOrZero(row).center().y()); };
    const LabeledElement *best = &pool.first();
    for (const LabeledElement &row : pool) {
        if (&row == best)
            continue;
        const double difference = distance(row) - distance(*best);
        if ((std::abs(difference) > 2 && difference < 0)
            || (std::abs(difference) <= 2 && frameOrZero(row).top() < frameOrZero(*best).top()))
            best = &row;
    }
    if (!best->frame || distance(*best) > 22)
        return std::nullopt;
    return SidebarChatHint{best->text, best->frame};
}

void collectPopupTitles(AccessibleElement &element, QStringList &titles, QSet<QString> &seen, int remainingDepth)
{
    if (remainingDepth < 0)
        return;
    if (trimmedString(QStringLiteral("AXRole"), element) == u"AXPopUpButton") {
        const QString title = trimmedString(QStringLiteral("AXTitle"), element).value_or(QString());
        if (!title.isEmpty() && !seen.contains(title)) {
            seen.insert(title);
            titles.append(title);
        }
    }
    if (remainingDepth == 0)
        return;
    for (const AccessibleElementPointer &child : readers::children(element))
        collectPopupTitles(*child, titles, seen, remainingDepth - 1);
}

QStringList popupTitles(AccessibleElement &anchor)
{
    QStringList titles;
    QSet<QString> seen;
    AccessibilityValue parent = anchor.attribute(QStringLiteral("AXParent"));
    for (int level = 0; level < 3; ++level) {
        auto *ancestor = std::get_if<AccessibleElementPointer>(&parent.value);
        if (parent.error != AccessibilityError::success || !ancestor || !*ancestor)
            break;
        const AccessibleElementPointer current = *ancestor;
        const qsizetype before = titles.size();
        collectPopupTitles(*current, titles, seen, 2);
        if (titles.size() > before)
            break;
        parent = current->attribute(QStringLiteral("AXParent"));
    }
    return titles;
}

WindowClassification classifyPopupTitles(const QStringList &titles)
{
    WindowClassification result;
    for (const QString &raw : titles) {
        const QString title = raw.trimmed();
        if (title.isEmpty() || title == u"Add files and more" || title == u"Settings")
            continue;
        const QString lowercased = title.toLower();
        if (isChromeStopWord(lowercased) || isNeverProjectWord(lowercased))
            continue;
        if (!result.sandboxMode && isSandboxLabel(lowercased))
            result.sandboxMode = title;
        else if (!result.workMode && isWorkModeTitle(title))
            result.workMode = title;
        else if (!result.reasoningEffort && isReasoningEffortLabel(lowercased))
            result.reasoningEffort = title;
        else if (!result.model && isModelTitle(title))
            result.model = title;
        else if (!result.branch && isBranchTitle(title))
            result.branch = title;
        else if (!result.projectName)
            result.projectName = title;
    }
    return result;
}

std::optional<MainWindowHeaderContext> preferredMainWindowHeaderContext(const std::optional<QRectF> &windowFrame,
                                                                        const QList<LabeledElement> &staticTextElements,
                                                                        const QList<LabeledElement> &buttonTitleElements)
{
    if (!isWide(windowFrame))
        return std::nullopt;
    const double left = sidebarBoundaryX(*windowFrame);
    const double bottom = headerBottomY(*windowFrame);
    const auto inHeader = [&](const LabeledElement &element) {
        return element.frame && element.frame->left() >= left && element.frame->top() <= bottom;
    };

    QList<LabeledElement> titles;
    for (const LabeledElement &element : staticTextElements) {
        if (inHeader(element) && !element.text.isEmpty() && !isIgnoredChromeStaticText(element.text))
            titles.append(element);
    }
    toleranceSort<LabeledElement>(titles, [](const LabeledElement &a, const LabeledElement &b) {
        const QRectF fa = frameOrZero(a);
        const QRectF fb = frameOrZero(b);
        if (std::abs(fa.top() - fb.top()) > 2)
            return fa.top() < fb.top();
        if (std::abs(fa.left() - fb.left()) > 2)
            return fa.left() < fb.left();
        return fa.width() > fb.width();
    });
    const std::optional<LabeledElement> title = titles.isEmpty() ? std::nullopt : std::optional(titles.first());
    const std::optional<QRectF> titleFrame = title ? title->frame : std::nullopt;

    QList<LabeledElement> projects;
    for (const LabeledElement &element : buttonTitleElements) {
        if (inHeader(element) && looksLikeProjectName(element.text)
            && (!titleFrame || element.frame->left() >= titleFrame->right() - 12))
            projects.append(element);
    }
    toleranceSort<LabeledElement>(projects, [&](const LabeledElement &a, const LabeledElement &b) {
        const QRectF fa = frameOrZero(a);
        const QRectF fb = frameOrZero(b);
        if (titleFrame) {
            const double distanceA = std::abs(fa.left() - titleFrame->right());
            const double distanceB = std::abs(fb.left() - titleFrame->right());
            if (std::abs(distanceA - distanceB) > 2)
                return distanceA < distanceB;
        }
        return fa.left() < fb.left();
    });

    if (!title && projects.isEmpty())
        return std::nullopt;
    MainWindowHeaderContext context;
    if (title)
        context.chatTitle = title->text;
    if (!projects.isEmpty())
        context.projectName = projects.first().text;
    return context;
}

WindowClassification classify(const std::optional<QRectF> &windowFrame, const QList<LabeledElement> &staticTextElements,
                              const QList<LabeledElement> &buttonTitleElements, const QStringList &popupTitles,
                              const QStringList &anchoredPopupTitles,
                              const std::optional<SidebarChatHint> &selectedChatHint,
                              const std::optional<SidebarChatHint> &pointerChatHint,
                              const std::optional<SidebarChatHint> &focusedChatHint,
                              const std::optional<QString> &inputDraft)
{
    QStringList candidates;
    for (const LabeledElement &element : staticTextElements) {
        if (!looksLikeTimestamp(element.text) && !isIgnoredChromeStaticText(element.text)
            && !candidates.contains(element.text))
            candidates.append(element.text);
    }

    const QStringList &classifiedPopups = anchoredPopupTitles.isEmpty() ? popupTitles : anchoredPopupTitles;
    const WindowClassification popups = classifyPopupTitles(classifiedPopups);
    const std::optional<MainWindowHeaderContext> header =
        preferredMainWindowHeaderContext(windowFrame, staticTextElements, buttonTitleElements);

    std::optional<SidebarChatHint> chosenHint;
    std::optional<QString> chatTitle;
    std::optional<QString> chatTitleSource;
    const std::pair<const std::optional<SidebarChatHint> *, const char *> hints[] = {
        {&pointerChatHint, "pointer row"}, {&selectedChatHint, "selected row"}, {&focusedChatHint, "focused row"}};
    for (const auto &[hint, source] : hints) {
        if (*hint && isUsableChatTitle((*hint)->chatTitle)) {
            chosenHint = *hint;
            chatTitle = (*hint)->chatTitle;
            chatTitleSource = QString::fromLatin1(source);
            break;
        }
    }
    if (!chatTitle && header && header->chatTitle) {
        chatTitle = header->chatTitle;
        chatTitleSource = QStringLiteral("window header");
    }

    std::optional<QString> projectName = header ? header->projectName : std::nullopt;
    if (!projectName)
        projectName = popups.projectName;
    if (!projectName)
        projectName = CodexProjectNameInference::inferSidebarProjectName(
            windowFrame, staticTextElements, chosenHint ? chosenHint->rowFrame : std::nullopt, chatTitle);
    const bool showsComposerControls =
        popups.branch || popups.sandboxMode || popups.workMode || classifiedPopups.size() > 2;
    if (!projectName && !showsComposerControls)
        projectName = CodexProjectNameInference::inferProjectName(candidates);

    QStringList remaining = candidates;
    if (projectName)
        remaining.removeIf([&](const QString &text) { return isEqualIgnoringCase(text, *projectName); });
    if (chatTitle) {
        remaining.removeIf([&](const QString &text) { return isEqualIgnoringCase(text, *chatTitle); });
        remaining.prepend(*chatTitle);
    }

    WindowClassification result = popups;
    result.projectName = projectName;
    result.inputDraft = inputDraft;
    if (chatTitle) {
        result.chatTitle = chatTitle;
        result.chatTitleSource = chatTitleSource;
        result.staticTextCandidates = {*chatTitle};
    } else {
        if (!remaining.isEmpty()) {
            result.chatTitle = remaining.first();
            result.chatTitleSource = QStringLiteral("static text");
        }
        result.staticTextCandidates = remaining.mid(0, candidateLimit);
    }
    return result;
}

WindowClassification classify(AccessibleElement &window, AccessibleElement *focusedElement,
                              const std::optional<QPointF> &pointerLocation)
{
    const std::optional<QRectF> windowFrame = readers::frame(window);
    QList<LabeledElement> staticTexts;
    QList<LabeledElement> buttonTitles;
    QStringList popups;
    AccessibleElementPointer composerAnchor;
    std::optional<QString> inputDraft;
    std::optional<SidebarChatHint> selectedHint;

    walk(window, windowElementBudget, [&](const AccessibleElementPointer &pointer) {
        AccessibleElement &element = *pointer;
        const std::optional<QString> role = trimmedString(QStringLiteral("AXRole"), element);
        if (role == u"AXStaticText") {
            const QString value = trimmedString(QStringLiteral("AXValue"), element).value_or(QString());
            if (!value.isEmpty() && !isEqualIgnoringCase(value, QStringLiteral("Codex")) && !looksLikeTimestamp(value)
                && !isIgnoredChromeStaticText(value))
                staticTexts.append({value, readers::frame(element)});
        } else if (role == u"AXButton") {
            const QString title = trimmedString(QStringLiteral("AXTitle"), element).value_or(QString());
            if (!title.isEmpty())
                buttonTitles.append({title, readers::frame(element)});
        } else if (role == u"AXPopUpButton") {
            const QString title = trimmedString(QStringLiteral("AXTitle"), element).value_or(QString());
            if (!title.isEmpty())
                popups.append(title);
        }
        if (!inputDraft && role == u"AXTextArea") {
            if (const std::optional<QString> value = readers::stringAttribute(QStringLiteral("AXValue"), element)) {
                if (!composerAnchor)
                    composerAnchor = pointer;
                const QString trimmed = value->trimmed();
                if (!trimmed.isEmpty() && !isPlaceholderInputDraft(trimmed))
                    inputDraft = trimmed;
            }
        }
        if (!selectedHint && isSelectedSidebarCandidate(role, element))
            selectedHint = sidebarChatHint(element, windowFrame);
    });

    std::optional<SidebarChatHint> focusedHint;
    if (focusedElement)
        focusedHint = sidebarChatHint(*focusedElement, windowFrame);
    std::optional<SidebarChatHint> pointerHint;
    if (pointerLocation)
        pointerHint = sidebarChatHint(*pointerLocation, windowFrame, staticTexts);
    const QStringList anchoredPopups = composerAnchor ? popupTitles(*composerAnchor) : QStringList();
    return classify(windowFrame, staticTexts, buttonTitles, popups, anchoredPopups, selectedHint, pointerHint,
                    focusedHint, inputDraft);
}

QStringList threadLookupTitleCandidates(const WindowClassification &classification)
{
    const std::optional<QString> &source = classification.chatTitleSource;
    if (source
        && (*source == u"pointer row" || *source == u"selected row" || *source == u"focused row"
            || *source == u"window header"))
        return classification.staticTextCandidates;
    return {};
}

} // namespace qm::CodexWindowClassifier
