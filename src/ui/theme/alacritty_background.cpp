// The part of alacritty.toml that names the background: enough TOML for tables, dotted
// and quoted keys, strings, string arrays (also over several lines) and inline tables.

#include "ui/theme/terminal_background.h"

#include <QtCore/QFileInfo>

namespace qm {

namespace {

// What one file contributes: its own background, unset when there is none or it is not a string,
// and its import paths as written, not yet resolved, in file order.
struct AlacrittyColors {
    std::optional<QString> background;
    QStringList imports;
};

// Positions of `separator` outside quotes and brackets.
QList<qsizetype> topLevelPositions(QStringView text, QChar separator)
{
    QList<qsizetype> positions;
    QChar quote;
    // Counts both bracket kinds together, so in "a = [1, 2], b = 3" only the second comma is at
    // depth 0.
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            // A backslash escapes only inside double quotes; in a single-quoted TOML string it is
            // an ordinary character, so 'C:\' ends at its last quote.
            if (c == u'\\' && quote == u'"')
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u']' || c == u'}') {
            --depth;
        } else if (c == separator && depth == 0) {
            positions.append(i);
        }
    }
    return positions;
}

// Gives one part more than there are separators, each trimmed. Empty text therefore gives one
// empty part, which callers must tolerate.
QStringList splitTopLevel(QStringView text, QChar separator)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype position : topLevelPositions(text, separator)) {
        parts.append(text.sliced(start, position - start).trimmed().toString());
        start = position + 1;
    }
    parts.append(text.sliced(start).trimmed().toString());
    return parts;
}

// The quote tracking matters here: in background = "#1d1f21" # dark, the first # belongs to the
// value and only the second starts a comment.
QString withoutComment(const QString &line)
{
    const QList<qsizetype> hashes = topLevelPositions(line, u'#');
    return hashes.isEmpty() ? line : line.left(hashes.first()).trimmed();
}

std::optional<QString> tomlString(QStringView text)
{
    // The size test comes first because front() and back() need a character, and because a lone
    // quote would otherwise count as both its opening and its closing.
    if (text.size() < 2 || text.front() != text.back() || (text.front() != u'"' && text.front() != u'\''))
        return std::nullopt;
    const QStringView inner = text.sliced(1, text.size() - 2);
    if (text.front() == u'\'')
        return inner.toString();
    QString value;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == u'\\' && i + 1 < inner.size())
            ++i;
        value.append(inner[i]);
    }
    return value;
}

// Quoted parts lose their quotes and may hold dots: colors."a.b" gives "colors" and "a.b". Bare
// parts stay as they are.
QStringList keyPath(QStringView key)
{
    QStringList path;
    for (const QString &part : splitTopLevel(key, u'.'))
        path.append(tomlString(part).value_or(part));
    return path;
}

// Stores a value if its full path is one of those wanted and ignores the rest. Inline tables
// recurse with a longer path: colors = { primary = { background = "#1d1f21" } } arrives at
// colors.primary.background just as a [colors.primary] table would.
void assign(const QStringList &path, QStringView value, AlacrittyColors &colors)
{
    if (value.startsWith(u'{') && value.endsWith(u'}')) {
        for (const QString &item : splitTopLevel(value.sliced(1, value.size() - 2), u',')) {
            const QList<qsizetype> equals = topLevelPositions(item, u'=');
            // Skips items without a key, such as the single empty part that {} splits into.
            if (!equals.isEmpty())
                assign(path + keyPath(QStringView(item).left(equals.first())),
                       QStringView(item).sliced(equals.first() + 1).trimmed(), colors);
        }
        return;
    }
    const QString joined = path.join(u'.');
    if (joined == u"colors.primary.background") {
        colors.background = tomlString(value);
    } else if ((joined == u"import" || joined == u"general.import") && value.startsWith(u'[')
               && value.endsWith(u']')) {
        // A later import list replaces an earlier one instead of adding to it.
        colors.imports.clear();
        for (const QString &item : splitTopLevel(value.sliced(1, value.size() - 2), u',')) {
            // Drops items that are not strings, including the empty part after a trailing comma.
            if (const std::optional<QString> importPath = tomlString(item))
                colors.imports.append(*importPath);
        }
    }
}

// Walks the lines with two pieces of state: the path of the current table, put before each key
// until the next header, and a statement still waiting for its closing brackets. Keys before the
// first header have an empty table path.
AlacrittyColors parseAlacrittyColors(const QStringList &lines)
{
    AlacrittyColors colors;
    QStringList table;
    QString pending; // a value whose brackets close on a later line
    for (const QString &rawLine : lines) {
        const QString line = withoutComment(rawLine);
        if (line.isEmpty())
            continue;
        const QString statement = pending.isEmpty() ? line : pending + u' ' + line;
        // Only tested with nothing pending, as a continuation line of a nested array can also
        // start and end with brackets.
        if (pending.isEmpty() && line.startsWith(u'[') && line.endsWith(u']')) {
            const bool arrayTable = line.startsWith(u"[[") && line.endsWith(u"]]");
            const qsizetype cut = arrayTable ? 2 : 1;
            table = keyPath(QStringView(line).sliced(cut, line.size() - 2 * cut));
            continue;
        }
        const QList<qsizetype> equals = topLevelPositions(statement, u'=');
        if (equals.isEmpty()) {
            pending.clear();
            continue;
        }
        const QStringView value = QStringView(statement).sliced(equals.first() + 1).trimmed();
        const int open = int(value.count(u'[') + value.count(u'{'));
        const int close = int(value.count(u']') + value.count(u'}'));
        // The counts cover the whole joined statement, not just the new line: "import = [" gives 1
        // to 0 and waits, and after a string line a closing "]" makes it 1 to 1 and is assigned.
        if (open > close) {
            pending = statement;
            continue;
        }
        pending.clear();
        assign(table + keyPath(QStringView(statement).left(equals.first()).trimmed()), value, colors);
    }
    return colors;
}

std::optional<QStringList> alacrittyLines(const QString &path)
{
    const std::optional<QString> text = readTerminalConfigFile(path);
    if (!text)
        return std::nullopt;
    return terminalConfigLines(*text);
}

} // namespace

std::optional<RgbComponents> readAlacrittyBackground(const TerminalConfigLocations &locations)
{
    const QString folder = locations.configHome + QStringLiteral("/alacritty");
    const std::optional<QStringList> lines = alacrittyLines(folder + QStringLiteral("/alacritty.toml"));
    if (!lines)
        return std::nullopt;
    const AlacrittyColors main = parseAlacrittyColors(*lines);
    // The main file's own background wins, so imports are read only when it has none.
    std::optional<QString> background = main.background;
    // Imports load first and in order, so the main file and then the last import win.
    for (auto import = main.imports.crbegin(); !background && import != main.imports.crend(); ++import) {
        const std::optional<QString> path = terminalConfigReference(*import, folder, locations.home);
        // An import that cannot be resolved or read, or that names no background, leaves the
        // search to the one before it.
        if (const std::optional<QStringList> imported = path ? alacrittyLines(*path) : std::nullopt)
            background = parseAlacrittyColors(*imported).background;
    }
    if (!background)
        return std::nullopt;
    QString text = *background;
    // parseHexColor drops a "#" but not "0x", so 0x1d1f21 is rewritten as #1d1f21 first.
    if (text.startsWith(u"0x", Qt::CaseInsensitive))
        text = u'#' + text.sliced(2);
    return parseHexColor(text);
}

} // namespace qm
