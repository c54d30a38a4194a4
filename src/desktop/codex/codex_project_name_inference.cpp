#include "desktop/codex/codex_project_name_inference.h"

#include "base/characters.h"
#include "base/last_path_component.h"
#include "desktop/codex/codex_window_texts.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <cmath>
#include <limits>

namespace qm::CodexProjectNameInference {

using CodexWindowTexts::looksLikeProjectName;

namespace {

constexpr int sidebarTitleMatchThreshold = 349;

} // namespace

std::optional<QString> inferSidebarProjectName(const std::optional<QRectF> &windowFrame,
                                               const QList<LabeledElement> &staticTextElements,
                                               const std::optional<QRectF> &chatRowFrame,
                                               const std::optional<QString> &chatTitle)
{
    if (!CodexWindowClassifier::isWide(windowFrame) || !chatTitle || chatTitle->trimmed().isEmpty())
        return std::nullopt;
    const QList<LabeledElement> sidebar = CodexWindowClassifier::sidebarStaticTextElements(
        *windowFrame, staticTextElements, CodexWindowClassifier::headerBottomY(*windowFrame),
        CodexWindowClassifier::sidebarBoundaryX(*windowFrame));
    if (std::optional<QString> byPosition = inferSidebarProjectNameByRowPosition(sidebar, chatRowFrame))
        return byPosition;

    const QString title = chatTitle->trimmed();
    std::optional<QString> currentProject;
    std::optional<QString> bestProject;
    int bestScore = 0;
    for (const LabeledElement &element : sidebar) {
        if (looksLikeProjectName(element.text)) {
            currentProject = element.text;
            continue;
        }
        if (!currentProject)
            continue;
        const int score = titleSimilarityScore(title, element.text);
        if (score > bestScore) {
            bestScore = score;
            bestProject = currentProject;
        }
    }
    return bestScore > sidebarTitleMatchThreshold ? bestProject : std::nullopt;
}

std::optional<QString> inferSidebarProjectNameByRowPosition(const QList<LabeledElement> &sidebarElements,
                                                            const std::optional<QRectF> &chatRowFrame)
{
    if (!chatRowFrame || sidebarElements.isEmpty())
        return std::nullopt;
    const QRectF &row = *chatRowFrame;
    std::optional<QString> currentProject;
    std::optional<QString> result;
    double bestDistance = std::numeric_limits<double>::max();
    for (const LabeledElement &element : sidebarElements) {
        if (!element.frame)
            continue;
        if (looksLikeProjectName(element.text)) {
            currentProject = element.text;
            continue;
        }
        if (!currentProject)
            continue;
        const QRectF &f = *element.frame;
        const double distance = std::abs(f.center().y() - row.center().y());
        const bool inBand = f.top() >= row.top() - 3 && f.bottom() <= row.bottom() + 3;
        if ((inBand || distance <= 24) && distance < bestDistance) {
            bestDistance = distance;
            result = currentProject;
        }
    }
    return result;
}

QString normalizedTitleForComparison(const QString &title)
{
    static const QRegularExpression markdownLink(QStringLiteral("\\[[^\\]]+\\]\\([^)]+\\)"));
    static const QRegularExpression other(QStringLiteral("[^a-z0-9._/-]+"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString text = title.toLower();
    text.replace(markdownLink, QStringLiteral(" "));
    text.replace(other, QStringLiteral(" "));
    text.replace(spaces, QStringLiteral(" "));
    return text.trimmed();
}

QStringList significantTitleTokens(const QString &text)
{
    static const QSet<QString> stopWords{QStringLiteral("a"),   QStringLiteral("an"),  QStringLiteral("and"),
                                         QStringLiteral("for"), QStringLiteral("in"),  QStringLiteral("of"),
                                         QStringLiteral("on"),  QStringLiteral("or"),  QStringLiteral("the"),
                                         QStringLiteral("to"),  QStringLiteral("with")};
    QStringList tokens;
    QString piece;
    const auto finish = [&] {
        if (characterCount(piece) >= 3 && !stopWords.contains(piece))
            tokens.append(piece);
        piece.clear();
    };
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c.isMark() || c.isSurrogate())
            piece.append(c);
        else
            finish();
    }
    finish();
    return tokens;
}

int titleSimilarityScore(const QString &a, const QString &b)
{
    const QString left = normalizedTitleForComparison(a);
    const QString right = normalizedTitleForComparison(b);
    if (left.isEmpty() || right.isEmpty())
        return 0;
    if (left == right)
        return 1000;
    if (left.startsWith(right) || right.startsWith(left))
        return 850;
    if (left.contains(right) || right.contains(left))
        return 700;
    const QStringList leftTokens = significantTitleTokens(left);
    const QStringList rightTokenList = significantTitleTokens(right);
    const QSet<QString> rightTokens(rightTokenList.cbegin(), rightTokenList.cend());
    if (leftTokens.isEmpty() || rightTokens.isEmpty())
        return 0;
    qsizetype shared = 0;
    for (const QString &token : leftTokens)
        shared += rightTokens.contains(token) ? 1 : 0;
    if (shared == leftTokens.size())
        return 600;
    if (shared >= 2 && double(shared) >= 0.6 * double(leftTokens.size()))
        return 400;
    return 0;
}

std::optional<QString> inferProjectName(const QStringList &candidates)
{
    for (qsizetype i = 0; i < std::min<qsizetype>(candidates.size(), 6); ++i) {
        const QString trimmed = candidates.at(i).trimmed();
        if (looksLikeProjectName(trimmed))
            return trimmed;
    }
    return std::nullopt;
}

std::optional<QString> sanitizedClassifiedProjectName(const std::optional<QString> &name,
                                                      const std::optional<QStringList> &knownWorkspaceRoots)
{
    if (!name)
        return std::nullopt;
    const QString trimmed = name->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (!knownWorkspaceRoots || knownWorkspaceRoots->isEmpty())
        return trimmed;
    for (const QString &root : *knownWorkspaceRoots) {
        if (lastPathComponent(root).compare(trimmed, Qt::CaseInsensitive) == 0)
            return trimmed;
    }
    return std::nullopt;
}

} // namespace qm::CodexProjectNameInference
