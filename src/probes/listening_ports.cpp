/*
 * Finds the TCP ports being listened on and marks those whose process works inside a given
 * project. Two lsof runs are joined by pid: the first gives the ports, the second the working
 * folders of just the processes found. Both print lsof's field format, where a line's first
 * character names its field and a process line applies to the lines below it, so the parsers carry
 * the pid along. relateToProject then makes the join and sorts the result.
 */
#include "probes/listening_ports.h"

#include "base/standardized_path.h"
#include "probes/command_output_text.h"
#include "probes/text_lines.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <algorithm>

namespace qm::ListeningPorts {

namespace {

// A pid that does not read becomes 0 instead of leaving the previous one in place, which would
// credit the following lines to the wrong process.
qint64 pidValue(QStringView text)
{
    return CommandOutputText::parseInt64(text).value_or(0);
}

} // namespace

QList<ListeningPortEntry> parseListeningPorts(QStringView lsofOutput)
{
    QList<ListeningPortEntry> entries;
    QSet<std::pair<qint64, qint64>> seen;
    qint64 pid = 0;
    QString commandName;
    for (const QString &line : splitLines(lsofOutput)) {
        const QStringView value = QStringView(line).mid(1);
        // front() needs a non-empty line, so splitLines must not be asked to keep empty parts
        // here.
        switch (line.front().unicode()) {
        case u'p':
            pid = pidValue(value);
            break;
        case u'c':
            commandName = value.toString();
            break;
        case u'n': {
            // The last colon is the one before the port, as IPv6 addresses hold colons themselves:
            // "[::1]:3000" gives 3000 and "*:8080" gives 8080.
            const qsizetype colon = value.lastIndexOf(u':');
            if (colon < 0)
                break;
            const std::optional<qint64> port = CommandOutputText::parseInt64(value.mid(colon + 1));
            if (!port)
                break;
            // The pid is part of the key, so two processes sharing one port each keep an entry.
            if (seen.contains({*port, pid}))
                break;
            seen.insert({*port, pid});
            entries.append({*port, commandName, pid, false});
            break;
        }
        default:
            break;
        }
    }
    return entries;
}

QHash<qint64, QString> parseWorkingFolders(QStringView lsofOutput)
{
    QHash<qint64, QString> folders;
    qint64 pid = 0;
    for (const QString &line : splitLines(lsofOutput)) {
        if (line.front() == u'p')
            pid = pidValue(QStringView(line).mid(1));
        else if (line.front() == u'n')
            folders.insert(pid, line.mid(1));
    }
    return folders;
}

QList<ListeningPortEntry> relateToProject(QList<ListeningPortEntry> entries,
                                          const QHash<qint64, QString> &workingFolders, const QString &projectPath)
{
    for (ListeningPortEntry &entry : entries) {
        // A process whose folder is not known stays unrelated.
        const auto folder = workingFolders.constFind(entry.pid);
        // Inside or equal, not a plain text prefix: /src/app2 is no part of /src/app.
        entry.isProjectRelated = folder != workingFolders.cend() && isPathInsideOrEqual(*folder, projectPath);
    }
    // Ports 3000 (unrelated), 8080 and 5173 (both related) come out as 5173, 8080, 3000. Entries
    // with equal port and group stay in lsof's order.
    std::stable_sort(entries.begin(), entries.end(), [](const ListeningPortEntry &a, const ListeningPortEntry &b) {
        if (a.isProjectRelated != b.isProjectRelated)
            return a.isProjectRelated;
        return a.port < b.port;
    });
    return entries;
}

QList<ListeningPortEntry> loadListeningPorts(const QString &projectPath, const CommandRunner &run)
{
    const CommandResult listening = run({QStringLiteral("lsof"), QStringLiteral("-iTCP"), QStringLiteral("-sTCP:LISTEN"),
                                         QStringLiteral("-P"), QStringLiteral("-n"), QStringLiteral("-F"), QStringLiteral("pcn")},
                                        8);
    if (!listening.succeeded())
        return {};
    QList<ListeningPortEntry> entries = parseListeningPorts(listening.stdout);
    // Also keeps the second command from being run with an empty list after -p.
    if (entries.isEmpty())
        return {};
    QStringList pids;
    // A process may hold several ports but is asked about once; the set finds repeats and the list
    // keeps the order.
    QSet<qint64> seenPIDs;
    for (const ListeningPortEntry &entry : std::as_const(entries)) {
        if (!seenPIDs.contains(entry.pid)) {
            seenPIDs.insert(entry.pid);
            pids.append(QString::number(entry.pid));
        }
    }
    // -a makes lsof require both conditions. By default it joins them with "or", which would add
    // the working folders of all other processes and every open file of these.
    const CommandResult folders = run({QStringLiteral("lsof"), QStringLiteral("-a"), QStringLiteral("-d"), QStringLiteral("cwd"),
                                       QStringLiteral("-F"), QStringLiteral("pn"), QStringLiteral("-p"), pids.join(u',')},
                                      8);
    // lsof exits 1 when one of the processes has ended since the first call: what it
    // printed for the others still holds.
    const bool listed = folders.exitCode == 0 || folders.exitCode == 1;
    const QHash<qint64, QString> workingFolders = listed ? parseWorkingFolders(folders.stdout) : QHash<qint64, QString>();
    return relateToProject(std::move(entries), workingFolders, projectPath);
}

} // namespace qm::ListeningPorts
