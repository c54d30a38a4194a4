/*
 * Turns a tool call's name and input into short display text. summarizeToolInput() picks one
 * telling detail from the input, while displayToolName() replaces a general shell or "parallel"
 * name with what the call runs. Both first unpack input that arrives as JSON inside a string. For
 * a shell call, commandDisplayName() splits the command into segments and programNameOfSegment()
 * names one, calling back into commandDisplayName() for a nested "bash -c". A step that finds
 * nothing returns nullopt, so the next choice is tried, down to the plain tool name.
 */
#include "agents/tool_call_display.h"

#include "agents/agent_todo_lists.h"
#include "agents/transcript_reading.h"
#include "base/characters.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <algorithm>

namespace qm::AgentContext {

namespace {

// In order of priority, not of appearance: {"path": "a", "cmd": "ls"} shows "cmd: ls".
const char *const detailKeys[] = {"cmd", "command", "file_path", "path", "pattern", "q",
                                  "query", "repo", "url", "name", "arguments", "input"};
// Compared with lowercased text, here and in shellPrograms, so entries must be lower case.
const char *const shellToolNames[] = {"bash", "sh", "zsh", "exec_command", "shell_command"};
const char *const shellPrograms[] = {"bash", "sh", "zsh"};
const char *const commandKeys[] = {"cmd", "command", "input"};

// The limits count the text alone; the "..." after a cut, and the "cmd: " before a keyed detail,
// come on top.
constexpr qsizetype keyedDetailLimit = 90;
constexpr qsizetype detailLimit = 100;
constexpr qsizetype programNameLimit = 24;
// "bash -c 'sh -c …'" is unwrapped this many times at most; each level re-reads the rest of
// the command, so a command of thousands of wrappers would otherwise take minutes.
constexpr int shellUnwrapLimit = 8;

template <size_t N>
bool isOneOf(const QString &text, const char *const (&list)[N])
{
    for (const char *entry : list) {
        if (text == QLatin1StringView(entry))
            return true;
    }
    return false;
}

QString oneLine(QString text)
{
    return text.replace(u'\n', u' ');
}

bool isProgramNameCharacter(char32_t c)
{
    return QChar::isLetter(c) || QChar::isDigit(c) || c == U'.' || c == U'_' || c == U'+' || c == U'-';
}

// The longest leading run of letters, digits, ".", "_", "+" and "-".
QString leadingProgramName(const QString &text)
{
    qsizetype end = 0;
    while (end < text.size()) {
        char32_t c = text[end].unicode();
        qsizetype width = 1;
        // Joins a surrogate pair into one code point, so that letters beyond U+FFFF count as
        // letters. Half a pair is no letter and ends the run.
        if (text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[end], text[end + 1]);
            width = 2;
        }
        if (!isProgramNameCharacter(c))
            break;
        end += width;
    }
    return text.left(end);
}

// Declared ahead because this function and programNameOfSegment() call each other.
std::optional<QString> commandDisplayName(const QJsonValue &value, int unwrapped);

// "FOO=1 /usr/bin/git status" gives "git": the assignment is skipped, then the last path component
// is taken. nullopt makes the caller try the next segment.
std::optional<QString> programNameOfSegment(const QString &segment, int unwrapped)
{
    const QStringList tokens = shellTokens(segment);
    // Leading environment assignments (FOO=1) are skipped; "/opt/x=y/tool" is a path.
    qsizetype commandIndex = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].contains(u'=') || tokens[i].startsWith(u'/')) {
            commandIndex = i;
            break;
        }
    }
    if (commandIndex < 0)
        return std::nullopt;

    QString command = tokens[commandIndex];
    // shellTokens() leaves quotes in the tokens, so they are removed here.
    command.remove(u'"');
    command.remove(u'\'');
    // Otherwise a trailing "/" would leave an empty last component. A lone "/" is kept and gives
    // no name.
    while (command.size() > 1 && command.endsWith(u'/'))
        command.chop(1);
    const QString component = command.mid(command.lastIndexOf(u'/') + 1);
    if (component.isEmpty())
        return std::nullopt;

    if (isOneOf(component.toLower(), shellPrograms) && commandIndex + 1 < tokens.size()
        && unwrapped < shellUnwrapLimit) {
        const QString &flag = tokens[commandIndex + 1];
        if (flag == QLatin1StringView("-lc") || flag == QLatin1StringView("-c")) {
            // The command was already split at its separators, so 'bash -lc "cd x && ls"' arrives
            // as 'bash -lc "cd x', the inner text is '"cd x', and the name is "cd". If the inner
            // text gives no name, or the unwrap limit is reached, the shell's own name is used
            // below.
            const QString inner = tokens.mid(commandIndex + 2).join(u' ');
            if (auto name = commandDisplayName(QJsonValue(inner), unwrapped + 1))
                return name;
        }
    }

    // Cuts off what cannot be part of a name: "tool(1)" becomes "tool", while "$HOME" leaves
    // nothing and the segment is passed over.
    const QString run = leadingProgramName(component);
    if (run.isEmpty())
        return std::nullopt;
    return truncatedWithDots(run, programNameLimit);
}

std::optional<QString> commandDisplayName(const QJsonValue &value, int unwrapped)
{
    QString command;
    if (value.isObject()) {
        const QJsonObject map = value.toObject();
        bool found = false;
        // The first key present decides; if its text is blank, the later keys are not tried.
        for (const char *key : commandKeys) {
            const auto it = map.constFind(QLatin1StringView(key));
            if (it != map.constEnd()) {
                command = textRepresentation(*it);
                found = true;
                break;
            }
        }
        if (!found)
            return std::nullopt;
    } else if (value.isString()) {
        command = value.toString();
    } else {
        return std::nullopt;
    }
    // Line feeds become spaces before the split, so they do not separate segments: only the
    // operators do.
    command = oneLine(command).trimmed();
    if (command.isEmpty())
        return std::nullopt;
    // The first segment that yields a name wins: "FOO=1; make" shows "make".
    for (const QString &segment : splitShellCommandSegments(command)) {
        if (auto name = programNameOfSegment(segment, unwrapped))
            return name;
    }
    return std::nullopt;
}

// A todo list the call writes reads as the todo card's progress line ("1 of 3 done"),
// not as its JSON.
std::optional<QString> writtenTodoProgress(const QJsonObject &map)
{
    const std::optional<QList<AgentTodoItem>> items = writtenTodoItems(map);
    if (!items)
        return std::nullopt;
    const auto done = std::count_if(items->cbegin(), items->cend(),
                                    [](const AgentTodoItem &item) { return item.status == AgentTodoStatus::completed; });
    return QString::number(done) + QStringLiteral(" of ") + QString::number(items->size()) + QStringLiteral(" done");
}

} // namespace

QString truncatedWithDots(const QString &text, qsizetype limit)
{
    if (characterCount(text) <= limit)
        return text;
    return prefixCharacters(text, limit) + QStringLiteral("...");
}

// Only text that starts with "{" or "[" is parsed, so "123" or "true" stays a string. Text that
// fails to parse, such as "[draft", comes back as it was, untrimmed.
QJsonValue decodedStructuredInput(const QJsonValue &value)
{
    if (!value.isString())
        return value;
    const QString text = value.toString();
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(u'{') && !trimmed.startsWith(u'['))
        return value;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return value;
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    return value;
}

QString summarizeToolInput(const QJsonValue &input)
{
    const QJsonValue decoded = decodedStructuredInput(input);
    if (decoded.isUndefined() || decoded.isNull())
        return QString();
    if (decoded.isObject()) {
        const QJsonObject map = decoded.toObject();
        for (const char *key : detailKeys) {
            const auto it = map.constFind(QLatin1StringView(key));
            if (it != map.constEnd())
                return QLatin1StringView(key) + QStringLiteral(": ")
                    + truncatedWithDots(oneLine(textRepresentation(*it)), keyedDetailLimit);
        }
        if (auto progress = writtenTodoProgress(map))
            return *progress;
        const QString json = QString::fromUtf8(QJsonDocument(map).toJson(QJsonDocument::Compact));
        return truncatedWithDots(oneLine(json), detailLimit);
    }
    // Arrays, plain strings, numbers and booleans end up here.
    return truncatedWithDots(oneLine(textRepresentation(decoded)), detailLimit);
}

QString displayToolName(const QString &name, const QJsonValue &input)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("tool");
    const QJsonValue decoded = decodedStructuredInput(input);
    // Lowercased for the comparisons only; the fallback at the end returns the name in its own
    // letter case.
    const QString lowered = trimmed.toLower();
    if (isOneOf(lowered, shellToolNames)) {
        if (auto program = extractedCommandDisplayName(decoded))
            return *program;
    }
    if (lowered == QLatin1StringView("parallel") || lowered.endsWith(QLatin1StringView(".parallel"))) {
        if (auto wrapped = extractedParallelToolDisplayName(decoded))
            return *wrapped;
    }
    return trimmed;
}

std::optional<QString> extractedCommandDisplayName(const QJsonValue &value)
{
    return commandDisplayName(value, 0);
}

std::optional<QString> extractedParallelToolDisplayName(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonValue uses = value.toObject().value(QLatin1StringView("tool_uses"));
    if (!uses.isArray())
        return std::nullopt;
    const QJsonArray list = uses.toArray();
    // One entry that is not an object rejects the whole list, before a name is collected. Objects
    // without a usable "recipient_name" are merely skipped below.
    for (const QJsonValue &use : list) {
        if (!use.isObject())
            return std::nullopt;
    }
    QStringList names;
    for (const QJsonValue &use : list) {
        const QJsonValue recipient = use.toObject().value(QLatin1StringView("recipient_name"));
        if (!recipient.isString())
            continue;
        const QString name = recipient.toString().trimmed();
        if (name.isEmpty())
            continue;
        const QStringList pieces = name.split(u'.', Qt::SkipEmptyParts);
        // A name made only of dots has no pieces and is kept whole.
        names.append(pieces.isEmpty() ? name : pieces.last()); // "functions.exec_command" -> "exec_command"
    }
    if (names.isEmpty())
        return std::nullopt;
    // Counts different names, not calls: exec_command, exec_command, read_file shows "exec_command
    // +1".
    const qsizetype distinct = QSet<QString>(names.begin(), names.end()).size();
    if (distinct == 1)
        return names.first();
    return names.first() + QStringLiteral(" +") + QString::number(distinct - 1);
}

// Quotes are not respected: 'grep "a|b" f' splits into 'grep "a' and 'b" f'. The program name
// still comes out right, as it stands in the first segment. A single "&" does not split. A piece
// of only spaces becomes an empty segment, which has no tokens and so no name.
QStringList splitShellCommandSegments(const QString &command)
{
    QString text = command;
    text.replace(QLatin1StringView("&&"), QLatin1StringView(";"));
    text.replace(QLatin1StringView("||"), QLatin1StringView(";"));
    text.replace(u'|', u';');
    QStringList segments;
    for (const QString &piece : text.split(u';', Qt::SkipEmptyParts))
        segments.append(piece.trimmed());
    return segments;
}

QStringList shellTokens(const QString &segment)
{
    QStringList tokens;
    qsizetype start = -1;
    // Runs one step past the end, where the end counts as a space, so that a last token is closed
    // too; the test on the size comes first to keep segment[i] in range. `start` is -1 between
    // tokens.
    for (qsizetype i = 0; i <= segment.size(); ++i) {
        const bool space = i == segment.size() || segment[i].isSpace();
        if (space && start >= 0) {
            tokens.append(segment.mid(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return tokens;
}

} // namespace qm::AgentContext
