/*
 * Asks ps for the running processes and turns its table into a sorted list of development tools,
 * each marked as belonging to the focused project or not. loadDevProcesses runs the command and
 * hands its text to parseDevProcesses, which checks one line at a time: columns first, then the
 * program's name against the fixed set, then the command line against the project path. A line
 * that fails one of the first two checks is dropped, while a missing project path only leaves the
 * mark unset. No state outlives a call apart from the constant name set.
 */
#include "probes/dev_processes.h"

#include "base/last_path_component.h"
#include "probes/command_output_text.h"
#include "probes/text_lines.h"

#include <algorithm>

namespace qm::DevProcesses {

namespace {

bool endsPathAt(QStringView text, qsizetype index)
{
    if (index >= text.size())
        return true;
    const QChar c = text[index];
    return c == u'/' || c.isSpace() || c == u'"' || c == u'\'' || c == u':';
}

// Trims white space but not line ends, as ps's own padding is blanks.
QStringView trimmedOfBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto isBlank = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r' && c != u'\v' && c != u'\f'; };
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

const QSet<QString> &developmentToolNames()
{
    static const QSet<QString> names{
        QStringLiteral("node"), QStringLiteral("python"), QStringLiteral("python3"), QStringLiteral("esbuild"),
        QStringLiteral("vite"), QStringLiteral("astro"), QStringLiteral("electron"), QStringLiteral("tsx"),
        QStringLiteral("caddy"), QStringLiteral("postgres"), QStringLiteral("ruby"), QStringLiteral("go"),
        QStringLiteral("bun"), QStringLiteral("deno"), QStringLiteral("npm"), QStringLiteral("npx"),
        QStringLiteral("cargo"), QStringLiteral("rustc"), QStringLiteral("java"), QStringLiteral("uvicorn"),
        QStringLiteral("gunicorn"), QStringLiteral("flask"), QStringLiteral("next"), QStringLiteral("nuxt"),
        QStringLiteral("webpack"),
    };
    return names;
}

bool commandLineMentionsProject(QStringView commandLine, QStringView projectPath)
{
    if (projectPath.isEmpty())
        return false;
    // A project at "/" (or given with a trailing "/") is matched by its folder prefix.
    if (projectPath.endsWith(u'/'))
        return commandLine.contains(projectPath);
    // The search goes on one character past a rejected occurrence, since a later one may still end
    // properly: with the project /src/app, the line "node /src/app2/x.js /src/app/y.js" is refused
    // at the first hit and accepted at the second.
    for (qsizetype from = commandLine.indexOf(projectPath); from >= 0;
         from = commandLine.indexOf(projectPath, from + 1)) {
        if (endsPathAt(commandLine, from + projectPath.size()))
            return true;
    }
    return false;
}

QList<DevProcessEntry> parseDevProcesses(QStringView psOutput, const QString &projectPath)
{
    QList<DevProcessEntry> entries;
    for (const QString &rawLine : splitLines(psOutput)) {
        const QStringList pieces = CommandOutputText::splitWords(trimmedOfBlanks(rawLine), 4);
        if (pieces.size() != 4)
            continue;
        const std::optional<qint64> pid = CommandOutputText::parseInt64(pieces[0]);
        bool cpuOk = false;
        bool memOk = false;
        const double cpu = pieces[1].toDouble(&cpuOk);
        const double mem = pieces[2].toDouble(&memOk);
        // The header line of ps is dropped here, since "PID" is not a number.
        if (!pid || !cpuOk || !memOk)
            continue;
        const QString &commandLine = pieces[3];
        const QStringList programWords = CommandOutputText::splitWords(commandLine.trimmed(), 2);
        // Only the first word of the command line counts, without its folders: "/usr/bin/node
        // server.js" gives "node", which the set holds.
        const QString processName = lastPathComponent(programWords.isEmpty() ? commandLine : programWords.first());
        if (!developmentToolNames().contains(processName))
            continue;
        entries.append({*pid, processName, commandLine, cpu, mem, commandLineMentionsProject(commandLine, projectPath)});
    }
    // The project mark outranks load: a project server at 0.1 % comes before an unrelated compiler
    // at 90 %.
    std::stable_sort(entries.begin(), entries.end(), [](const DevProcessEntry &a, const DevProcessEntry &b) {
        if (a.isProjectRelated != b.isProjectRelated)
            return a.isProjectRelated;
        return a.cpuPercent > b.cpuPercent;
    });
    return entries;
}

QList<DevProcessEntry> loadDevProcesses(const QString &projectPath, const CommandRunner &run)
{
    const CommandResult result =
        run({QStringLiteral("ps"), QStringLiteral("-eo"), QStringLiteral("pid,pcpu,pmem,args")}, 8);
    if (!result.succeeded())
        return {};
    return parseDevProcesses(result.stdout, projectPath);
}

} // namespace qm::DevProcesses
