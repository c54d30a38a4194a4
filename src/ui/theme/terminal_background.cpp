/*
 * Finds a background colour in the configuration files of terminal emulators.
 * readTerminalBackground() asks one reader per terminal and stops at the first colour. The
 * Ghostty, kitty and foot readers get their lines through readTerminalConfigFile(), which checks
 * and decodes a file, and terminalConfigLines(), whose trimmed, non-empty lines the scanners
 * depend on. Ghostty's reader may go on to a theme file, while kitty's and foot's collect raw text
 * in one `background` variable, shared with included files, and parse it once at the end.
 */
#include "ui/theme/terminal_background.h"

#include "base/regular_file_reading.h"
#include "base/utf8.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace qm {

namespace {

constexpr qint64 kMaxConfigFileBytes = 1024 * 1024;

// A "\r\n" pair counts as two breaks; terminalConfigLines() drops the empty piece between them.
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n': case u'\r': case u'\v': case u'\f': case u'\u0085': case u'\u2028': case u'\u2029':
        return true;
    default:
        return false;
    }
}

// Returns a view into `text`, so the caller's string must outlive the result. All-blank input
// gives an empty view: the first loop stops at `end` and the second never starts.
QStringView trimmedBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.sliced(begin, end - begin);
}

// The value after the first "=", when one character at least follows it.
std::optional<QString> ghosttyValue(const QString &line)
{
    const qsizetype equals = line.indexOf(u'=');
    // A trimmed line that ends in "=" stops here, so lines from terminalConfigLines() never give
    // an empty value: "theme = nord" gives "nord", "theme =" gives nothing.
    if (equals < 0 || equals + 1 >= line.size())
        return std::nullopt;
    return trimmedBlanks(QStringView(line).sliced(equals + 1)).toString();
}

// The first "background" line (not "background-..."), present or not.
std::optional<std::optional<RgbComponents>> ghosttyBackgroundLine(const QStringList &lines)
{
    for (const QString &line : lines) {
        if (!line.startsWith(u"background") || line.startsWith(u"background-"))
            continue;
        // A line without a value is passed over, but the first one with a value ends the search
        // even if parseHexColor() rejects it; the outer optional then holds an empty inner one.
        // The callers flatten both cases with value_or().
        if (const std::optional<QString> value = ghosttyValue(line))
            return parseHexColor(*value);
    }
    return std::nullopt;
}

// Nothing means an unusable file; a readable file without content gives an empty list.
// readGhosttyThemeBackground() relies on the difference.
std::optional<QStringList> readConfigLines(const QString &path)
{
    const std::optional<QString> text = readTerminalConfigFile(path);
    if (!text)
        return std::nullopt;
    return terminalConfigLines(*text);
}

// A line split at its first run of blanks, as kitty writes "key value".
std::pair<QString, QString> kittyKeyValue(const QString &line)
{
    qsizetype split = 0;
    while (split < line.size() && line[split] != u' ' && line[split] != u'\t')
        ++split;
    return {line.left(split), trimmedBlanks(QStringView(line).sliced(split)).toString()};
}

// Follows kitty's "include" lines one level; the last "background" wins.
void scanKittyLines(const QStringList &lines, const QString &folder, const TerminalConfigLocations &locations,
                    bool followIncludes, std::optional<QString> &background)
{
    for (const QString &line : lines) {
        if (line.startsWith(u'#'))
            continue;
        const auto [key, value] = kittyKeyValue(line);
        if (key == u"background" && !value.isEmpty()) {
            background = value;
        } else if (key == u"include" && followIncludes) {
            // Passing false to the recursion means that a file which includes itself cannot loop.
            // An include that names no readable file is skipped.
            const std::optional<QString> path = terminalConfigReference(value, folder, locations.home);
            if (const std::optional<QStringList> included = path ? readConfigLines(*path) : std::nullopt)
                scanKittyLines(*included, QFileInfo(*path).absolutePath(), locations, false, background);
        }
    }
}

// foot.ini: "[section]" headers and "key=value" lines; "include" in the main section
// reads another file in place, which starts in its own main section.
void scanFootLines(const QStringList &lines, const QString &folder, const TerminalConfigLocations &locations,
                   bool followIncludes, std::optional<QString> &background)
{
    // Local to the call, so the outer file is still in "main" when its scan resumes after an
    // include.
    QString section = QStringLiteral("main");
    for (const QString &line : lines) {
        if (line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        // One character cannot match both tests, so the slice length is never negative: "[ colors
        // ]" gives "colors".
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.sliced(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = trimmedBlanks(QStringView(line).left(equals)).toString();
        const QString value = trimmedBlanks(QStringView(line).sliced(equals + 1)).toString();
        if (section == u"colors" && key == u"background" && !value.isEmpty()) {
            background = value;
        } else if (section == u"main" && key == u"include" && followIncludes) {
            const std::optional<QString> path = terminalConfigReference(value, folder, locations.home);
            if (const std::optional<QStringList> included = path ? readConfigLines(*path) : std::nullopt)
                scanFootLines(*included, QFileInfo(*path).absolutePath(), locations, false, background);
        }
    }
}

} // namespace

TerminalConfigLocations TerminalConfigLocations::standard()
{
    TerminalConfigLocations locations;
    locations.home = QDir::homePath();
    // An unset variable reads as an empty string, which is not absolute, so it takes the fallback
    // too.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The base directory specification ignores relative values.
    locations.configHome = QDir::isAbsolutePath(xdg) ? QDir::cleanPath(xdg) : locations.home + QStringLiteral("/.config");
    locations.ghosttySystemThemeFolders = {QStringLiteral("/usr/share/ghostty/themes")};
    return locations;
}

QStringList terminalConfigLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    // The extra round at i == size() closes the last line when no break follows it: "a\r\n b"
    // yields "a" and "b".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text[i]))
            continue;
        const QStringView line = trimmedBlanks(text.sliced(start, i - start));
        if (!line.isEmpty())
            lines.append(line.toString());
        start = i + 1;
    }
    return lines;
}

std::optional<QString> readTerminalConfigFile(const QString &path)
{
    QFile file;
    if (!openRegularFile(file, path) || file.size() > kMaxConfigFileBytes)
        return std::nullopt;
    // The size may grow between the check and the read; never read more than the cap.
    const QByteArray bytes = file.read(kMaxConfigFileBytes + 1);
    // read() returns an empty array on failure, so error() tells a failed read from an empty file.
    // A file that outgrew the cap shows itself by the one extra byte, 1048577 in all.
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxConfigFileBytes)
        return std::nullopt;
    return decodeUtf8Strict(bytes);
}

std::optional<QString> terminalConfigReference(const QString &reference, const QString &folder, const QString &home)
{
    // With folder "/cfg" and home "/h", "~/x/../y" gives "/h/y", "/a/b" stays as it is, "y" gives
    // "/cfg/y" and "x/y" gives nothing. The "~/" and absolute forms must be tested before the rule
    // that refuses a "/".
    if (reference.isEmpty())
        return std::nullopt;
    if (reference.startsWith(u"~/"))
        return QDir::cleanPath(home + reference.sliced(1));
    if (QDir::isAbsolutePath(reference))
        return QDir::cleanPath(reference);
    if (reference.contains(u'/') || reference == u"." || reference == u"..")
        return std::nullopt;
    return folder + u'/' + reference;
}

std::optional<RgbComponents> readGhosttyThemeBackground(const QString &name, const TerminalConfigLocations &locations)
{
    const std::optional<QString> userTheme =
        terminalConfigReference(name, locations.configHome + QStringLiteral("/ghostty/themes"), locations.home);
    if (!userTheme)
        return std::nullopt;
    QStringList candidates{*userTheme};
    // A plain name is looked for in the installed themes too; a path is only itself.
    if (!name.contains(u'/')) {
        for (const QString &folder : locations.ghosttySystemThemeFolders)
            candidates.append(folder + u'/' + name);
    }
    for (const QString &path : candidates) {
        // The first readable candidate decides, even without a usable background, so a user theme
        // hides an installed one of the same name.
        if (const std::optional<QStringList> lines = readConfigLines(path))
            return ghosttyBackgroundLine(*lines).value_or(std::nullopt);
    }
    return std::nullopt;
}

std::optional<RgbComponents> readGhosttyBackground(const TerminalConfigLocations &locations)
{
    const std::optional<QStringList> lines = readConfigLines(locations.configHome + QStringLiteral("/ghostty/config"));
    if (!lines)
        return std::nullopt;
    for (const QString &line : *lines) {
        if (!line.startsWith(u"theme"))
            continue;
        // A theme that yields no colour does not end the loop: later theme lines get a turn, then
        // the file's own background line.
        if (const std::optional<QString> name = ghosttyValue(line)) {
            if (const std::optional<RgbComponents> color = readGhosttyThemeBackground(*name, locations))
                return color;
        }
    }
    return ghosttyBackgroundLine(*lines).value_or(std::nullopt);
}

std::optional<RgbComponents> readKittyBackground(const TerminalConfigLocations &locations)
{
    const QString folder = locations.configHome + QStringLiteral("/kitty");
    const std::optional<QStringList> lines = readConfigLines(folder + QStringLiteral("/kitty.conf"));
    if (!lines)
        return std::nullopt;
    std::optional<QString> background;
    scanKittyLines(*lines, folder, locations, true, background);
    // Only the final value is parsed, so an unparsable last one gives no colour even if an earlier
    // line held a valid one.
    return background ? parseHexColor(*background) : std::nullopt;
}

std::optional<RgbComponents> readFootBackground(const TerminalConfigLocations &locations)
{
    const QString folder = locations.configHome + QStringLiteral("/foot");
    const std::optional<QStringList> lines = readConfigLines(folder + QStringLiteral("/foot.ini"));
    if (!lines)
        return std::nullopt;
    std::optional<QString> background;
    scanFootLines(*lines, folder, locations, true, background);
    return background ? parseHexColor(*background) : std::nullopt;
}

std::optional<RgbComponents> readTerminalBackground(const TerminalConfigLocations &locations)
{
    // The order of this list is the priority, and the readers must share one signature for `auto`
    // to be deduced.
    for (auto reader : {readGhosttyBackground, readKittyBackground, readAlacrittyBackground, readFootBackground}) {
        if (const std::optional<RgbComponents> color = reader(locations))
            return color;
    }
    return std::nullopt;
}

} // namespace qm
