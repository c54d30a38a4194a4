/*
 * Works out which coding agent a command line names and, failing that, a short label for what it
 * runs. Both detect() and normalizedCommandLabel() first break the line into lowercase candidate
 * words through detectionCandidates(), then test these against a ranked table of agents. The label
 * function goes on to the first candidate that is neither a version nor a general launcher, and
 * strips a version suffix from it. The order of the candidates therefore decides the label, while
 * the order of the table decides the agent.
 */
#include "models/detected_binary.h"

#include "base/last_path_component.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

namespace qm {

QString rawValue(DetectedBinary binary)
{
    // Without a default label, compilers can warn when a new enumerator has no case here. The
    // final return serves unknown and any value outside the enumerators.
    switch (binary) {
    case DetectedBinary::claudeCode: return QStringLiteral("claude");
    case DetectedBinary::codex: return QStringLiteral("codex");
    case DetectedBinary::openCode: return QStringLiteral("opencode");
    case DetectedBinary::geminiCLI: return QStringLiteral("gemini");
    case DetectedBinary::t3Code: return QStringLiteral("t3code");
    case DetectedBinary::unknown: break;
    }
    return QStringLiteral("unknown");
}

// Compares exactly, so "Claude" is not recognized. The text "unknown" gives the enumerator
// unknown, whereas nullopt means that no enumerator has this text. A new enumerator has to join
// the list below, or its stored text cannot be read back.
std::optional<DetectedBinary> detectedBinaryFromRawValue(QStringView raw)
{
    for (DetectedBinary binary : {DetectedBinary::claudeCode, DetectedBinary::codex, DetectedBinary::openCode,
                                  DetectedBinary::geminiCLI, DetectedBinary::t3Code, DetectedBinary::unknown}) {
        if (raw == rawValue(binary))
            return binary;
    }
    return std::nullopt;
}

namespace DetectedBinaryDetection {

namespace {

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// Strips any mix of single and double quotes from both ends, and leaves quotes inside the text
// alone. Text made only of quotes gives an empty string.
QString trimmedOfQuotes(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isQuote(text[begin]))
        ++begin;
    while (end > begin && isQuote(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

// The path without the extension of its last component ("a/claude.js" gives "a/claude").
QString deletingPathExtension(const QString &path)
{
    // Trailing slashes go first, so that "a.b/" is treated as "a.b" and gives "a". The bound of 1
    // keeps a lone "/" intact.
    qsizetype end = path.size();
    while (end > 1 && path[end - 1] == u'/')
        --end;
    const QString trimmed = path.left(end);
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    const qsizetype dot = trimmed.lastIndexOf(u'.');
    // A dot before the last slash belongs to a folder: "v1.2/tool" has its dot at 2 and its slash
    // at 4 and stays whole. A name such as ".env" gives an empty string, which callers have to
    // check for.
    if (dot < 0 || dot < slash)
        return trimmed;
    return trimmed.left(dot);
}

// Adds a token's forms from the most complete to the smallest: the token, the token without
// extension, then for each path part the part, its stem and its letter and digit runs. Repeats are
// allowed here, since detectionCandidates() removes them afterwards.
void appendCandidate(QStringList &candidates, QStringView rawToken)
{
    const QString token = trimmedOfQuotes(rawToken);
    if (token.isEmpty())
        return;
    candidates.append(token);
    const QString withoutExtension = deletingPathExtension(token).toLower();
    if (!withoutExtension.isEmpty() && withoutExtension != token)
        candidates.append(withoutExtension);
    // Backslashes separate too, so Windows-style paths yield their parts.
    QStringList parts;
    qsizetype partStart = 0;
    // The loop runs one step past the last character so that the final part is closed too. Doubled
    // or leading separators yield no empty parts.
    for (qsizetype i = 0; i <= token.size(); ++i) {
        if (i == token.size() || token[i] == u'/' || token[i] == u'\\') {
            if (i > partStart)
                parts.append(token.mid(partStart, i - partStart));
            partStart = i + 1;
        }
    }
    for (const QString &rawPart : std::as_const(parts)) {
        const QString part = rawPart.toLower();
        if (part.isEmpty())
            continue;
        candidates.append(part);
        const QString partWithoutExtension = deletingPathExtension(part);
        if (!partWithoutExtension.isEmpty() && partWithoutExtension != part)
            candidates.append(partWithoutExtension);
        qsizetype start = -1;
        for (qsizetype i = 0; i <= part.size(); ++i) {
            // Marks count as part of a run, so a letter followed by a combining accent is not
            // split. "claude-code_2" gives "claude", "code" and "2".
            const bool inRun = i < part.size() && (part[i].isLetterOrNumber() || part[i].isMark());
            if (inRun && start < 0)
                start = i;
            else if (!inRun && start >= 0) {
                candidates.append(part.mid(start, i - start));
                start = -1;
            }
        }
    }
}

// Detection runs on several background tasks at once; each thread keeps its own
// compiled expressions.
const QRegularExpression &versionPattern()
{
    thread_local const QRegularExpression pattern(QStringLiteral("^v?\\d+(\\.\\d+)*$"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Accepts "20", "v1.2" and "3.12.1", but not "1.2-beta", because the pattern covers the whole
// word.
bool isVersion(const QString &word)
{
    return versionPattern().match(word).hasMatch();
}

// Words that start other programs or are too general to name what a pane runs.
const QSet<QString> &genericWrapperCommands()
{
    // Built once on first use, which C++ makes safe across threads, and only read afterwards.
    static const QSet<QString> words{
        QStringLiteral("node"), QStringLiteral("nodejs"), QStringLiteral("npm"), QStringLiteral("npx"),
        QStringLiteral("pnpm"), QStringLiteral("bun"), QStringLiteral("bash"), QStringLiteral("zsh"),
        QStringLiteral("sh"), QStringLiteral("fish"), QStringLiteral("python"), QStringLiteral("python3"),
        QStringLiteral("uv"), QStringLiteral("uvx"), QStringLiteral("env"),
    };
    return words;
}

// The matchers compare with lowercase text, so the candidates must be lowercase already. "t3" has
// to match a whole candidate, because as a substring it would also hit words such as "port3000".
std::optional<DetectedBinary> detectAmong(const QStringList &candidates)
{
    using Matcher = bool (*)(const QString &);
    // Claude goes first, so a command line naming both Claude and Codex is Claude.
    static const std::pair<DetectedBinary, Matcher> agents[] = {
        {DetectedBinary::claudeCode, [](const QString &c) { return c.contains(u"claude"); }},
        {DetectedBinary::geminiCLI, [](const QString &c) { return c.contains(u"gemini"); }},
        {DetectedBinary::t3Code,
         [](const QString &c) { return c == u"t3" || c.contains(u"t3code") || c.contains(u"t3-code"); }},
        {DetectedBinary::openCode,
         [](const QString &c) { return c.contains(u"opencode") || c.contains(u"open-code"); }},
        {DetectedBinary::codex, [](const QString &c) { return c.contains(u"codex"); }},
    };
    // Agents form the outer loop, so rank in the table beats position in the command line: "codex
    // gemini" gives Gemini although codex comes first.
    for (const auto &[binary, matches] : agents) {
        for (const QString &candidate : candidates) {
            if (matches(candidate))
                return binary;
        }
    }
    return std::nullopt;
}

} // namespace

// Splits at white space only; quotes do not hold words together. "'/opt/My App/codex'" becomes
// "/opt/my" and "app/codex", and the second still yields "codex".
QStringList detectionCandidates(QStringView commandLine)
{
    QStringList candidates;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= commandLine.size(); ++i) {
        const bool inWord = i < commandLine.size() && !commandLine[i].isSpace();
        if (inWord && start < 0) {
            start = i;
            continue;
        }
        if (inWord || start < 0)
            continue;
        // Lowercasing here, before any candidate is made, lets the later comparisons and the
        // removal of duplicates ignore case.
        const QString token = trimmedOfQuotes(commandLine.mid(start, i - start)).toLower();
        start = -1;
        if (token.isEmpty())
            continue;
        appendCandidate(candidates, token);
        const QString last = lastPathComponent(token).toLower();
        if (!last.isEmpty() && last != token)
            appendCandidate(candidates, last);
    }
    QStringList unique;
    QSet<QString> seen;
    for (const QString &candidate : std::as_const(candidates)) {
        if (!seen.contains(candidate)) {
            seen.insert(candidate);
            unique.append(candidate);
        }
    }
    return unique;
}

std::optional<DetectedBinary> detect(QStringView commandLine)
{
    return detectAmong(detectionCandidates(commandLine));
}

QString normalizedCommandLabel(QStringView commandLine)
{
    const QString terminal = QStringLiteral("Terminal");
    const QStringView trimmed = commandLine.trimmed();
    if (trimmed.isEmpty())
        return terminal;
    const QStringList candidates = detectionCandidates(trimmed);
    if (const std::optional<DetectedBinary> agent = detectAmong(candidates))
        return rawValue(*agent);
    // Skips launchers and versions: "node vite" gives "vite", while "python 3.12" leaves nothing
    // to pick and ends as "Terminal".
    const auto pick = std::find_if(candidates.begin(), candidates.end(), [](const QString &candidate) {
        return !isVersion(candidate) && !genericWrapperCommands().contains(candidate);
    });
    if (pick == candidates.end())
        return terminal;
    thread_local const QRegularExpression dashSuffix(QStringLiteral("-v?\\d+(\\.\\d+)*$"),
                                                     QRegularExpression::UseUnicodePropertiesOption);
    thread_local const QRegularExpression underscoreSuffix(QStringLiteral("_v?\\d+(\\.\\d+)*$"),
                                                           QRegularExpression::UseUnicodePropertiesOption);
    QString label = *pick;
    // The dash suffix goes before the underscore one, each at most once, as both patterns are tied
    // to the end: "tool_2-1" becomes "tool_2" and then "tool", but "tool-1_2" stops at "tool-1".
    label.remove(dashSuffix);
    label.remove(underscoreSuffix);
    // A candidate such as "-1.2" consists of nothing but the suffix, so the unstripped text is
    // restored.
    if (label.isEmpty())
        label = *pick;
    // Stripping can uncover a launcher that the first test let through: "node-20" becomes "node",
    // which is too general to show.
    if (label.isEmpty() || isVersion(label) || genericWrapperCommands().contains(label))
        return terminal;
    return label;
}

} // namespace DetectedBinaryDetection

} // namespace qm
