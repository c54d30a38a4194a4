#include "tmux/tmux_integration_manager.h"

#include "base/atomic_file.h"
#include "base/private_data_folder.h"
#include "base/quillmarsh_storage_paths.h"
#include "base/regular_file_reading.h"
#include "base/utf8.h"
#include "tmux/tmux_integration_files.h"
#include "writable/writable_files.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <cstring>

namespace qm::TmuxIntegrationManager {

namespace {

namespace Files = TmuxIntegrationFiles;

constexpr double probeTimeout = 3;
constexpr double reloadTimeout = 4;

// A line as a marker is compared: without surrounding blanks, nor the carriage return a
// file saved with CRLF line ends leaves on every line.
QStringView trimmedMarkerLine(QStringView line)
{
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r'; };
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isBlank(line[start]))
        ++start;
    while (end > start && isBlank(line[end - 1]))
        --end;
    return line.sliced(start, end - start);
}

// A whole line or a non-empty start of it, as a write cut short leaves the last line.
bool isLineOrItsStart(QStringView line, QStringView whole)
{
    return !line.isEmpty() && whole.startsWith(line);
}

// How many lines from `first` on are the lines `own`, in order. A line cut short counts
// only as the text's last line, where a write cut short ends it; anywhere else a line
// such as "#" or "# END" is the user's.
qsizetype ownLineCount(const QList<QStringView> &lines, qsizetype first, QStringList::const_iterator own,
                       QStringList::const_iterator ownEnd)
{
    qsizetype count = 0;
    for (; own != ownEnd && first + count < lines.size(); ++own) {
        const qsizetype index = first + count;
        const QStringView line = trimmedMarkerLine(lines[index]);
        if (line == *own) {
            ++count;
            continue;
        }
        if (index == lines.size() - 1 && isLineOrItsStart(line, *own))
            ++count;
        break;
    }
    return count;
}

// A cut-short begin marker ends the text, where install puts the block: after a blank
// line or as the whole file. Anywhere else such a line is the user's.
bool isCutShortBeginMarker(const QList<QStringView> &lines, qsizetype index, QStringView begin)
{
    return index == lines.size() - 1 && isLineOrItsStart(trimmedMarkerLine(lines[index]), begin)
        && (index == 0 || trimmedMarkerLine(lines[index - 1]).isEmpty());
}

// The line end after the last line that is not blank: a file saved with CRLF line ends
// keeps the carriage return that trimming the whole text takes from its last line.
QString finalLineEnd(const QStringList &lines)
{
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (!line->trimmed().isEmpty())
            return line->endsWith(u'\r') ? QStringLiteral("\r\n") : QStringLiteral("\n");
    }
    return QStringLiteral("\n");
}

// removeBlock(), and when `written` holds the block's lines as we write them (begin
// marker first), a block cut short is recognised too: a begin marker with no end below
// takes with it the block's lines that follow it, and a start of the begin marker
// ending the text goes.
QString removeBlockLines(QStringView text, QStringView begin, QStringView end, const QStringList &written)
{
    const QList<QStringView> lines = text.split(u'\n');
    // For every line, whether an end marker follows it somewhere below.
    QList<bool> endMarkerBelow(lines.size(), false);
    bool seenEnd = false;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        endMarkerBelow[i] = seenEnd;
        if (trimmedMarkerLine(lines[i]) == end)
            seenEnd = true;
    }

    QStringList kept;
    bool insideBlock = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView trimmed = trimmedMarkerLine(lines[i]);
        if (insideBlock) {
            if (trimmed == end)
                insideBlock = false;
            continue;
        }
        if (trimmed == begin) {
            // A begin marker without an end below it is a stray line, or the start of a
            // block cut short; it never swallows the rest of the user's file.
            insideBlock = endMarkerBelow[i];
            if (!insideBlock && !written.isEmpty())
                i += ownLineCount(lines, i + 1, written.cbegin() + 1, written.cend());
            continue;
        }
        if (!written.isEmpty() && isCutShortBeginMarker(lines, i, begin))
            continue;
        kept.append(lines[i].toString());
    }

    const QString joined = kept.join(u'\n').trimmed();
    return joined.isEmpty() ? QString() : joined + finalLineEnd(kept);
}

CommandResult runTmux(const CommandRunner &run, const QStringList &arguments, double timeout)
{
    return run(QStringList{QStringLiteral("tmux")} + arguments, timeout);
}

// Detection only looks, so a file it cannot read simply holds no block.
QString tmuxConfigurationTextForDetection()
{
    return readUtf8File(Files::tmuxConfigurationPath()).value_or(QString());
}

// Install and removal replace the file with an edited copy: one that exists but cannot
// be read as text must stay untouched rather than be replaced by the block alone.
struct ConfigurationRead {
    QString text;
    std::optional<QString> error;
};

ConfigurationRead tmuxConfigurationTextForEditing()
{
    const QString path = Files::tmuxConfigurationPath();
    if (!QFileInfo::exists(path))
        return {};
    // A pipe or a device there must neither stall the install nor be replaced.
    QString reason;
    const std::optional<QByteArray> bytes = readFileBytes(path, &reason);
    if (!bytes)
        return {QString(), path + QStringLiteral(": ") + reason};
    std::optional<QString> text = decodeUtf8Strict(*bytes);
    if (!text)
        return {QString(), path + QStringLiteral(" is not UTF-8 text; it was left unchanged.")};
    return {*text, std::nullopt};
}

// What writing one file came to. Both empty: written (and synced where asked).
struct FileWrite {
    // Not written, the old file as it was: why, with the file's path.
    std::optional<QString> failure;
    // Written, but its folder could not be synced to disk: what to tell, a sentence.
    std::optional<QString> unsyncedNote;
};

// Replaces `path` whole (a symlinked file keeps its link). The user's own ~/.tmux.conf is
// synced to disk with its folder, so that not even a power cut right after takes the
// change back. When that sync fails the file holds the new text all the same: this is
// no failure then, the action goes on to its end and only tells it (unsyncedNote).
FileWrite writeTextFile(const QString &path, const QString &text)
{
    AtomicFile::Options options;
    options.syncFolder = path == Files::tmuxConfigurationPath();
    const AtomicFile::Outcome outcome = AtomicFile::replace(path, text.toUtf8(), options);
    if (outcome.replacedButNotSynced())
        return {std::nullopt, path + QStringLiteral(" was changed but could not be synced to disk: ") + *outcome.error
                                  + u'.'};
    if (outcome.error)
        return {path + QStringLiteral(": ") + *outcome.error, std::nullopt};
    return {};
}

// The result of an action that went through, with the note of a file written unsynced.
TmuxIntegrationActionResult succeeded(const QString &message, const FileWrite &written)
{
    return {true, written.unsyncedNote ? message + u' ' + *written.unsyncedNote : message};
}

std::optional<QString> createFolder(const QString &path)
{
    if (!PrivateDataFolder::makeFolder(path))
        return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return std::nullopt;
}

// 0755, or 0700 in the per-user data folder: tmux runs the script as its owner.
std::optional<QString> makeExecutable(const QString &path)
{
    QFile file(path);
    auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
        | QFileDevice::WriteUser | QFileDevice::ExeUser;
    if (!PrivateDataFolder::contains(path))
        mode |= QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    if (!file.setPermissions(mode))
        return path + QStringLiteral(": ") + file.errorString();
    return std::nullopt;
}

bool tmuxServerAnswers(const CommandRunner &run)
{
    return runTmux(run, {QStringLiteral("list-sessions"), QStringLiteral("-F"), QStringLiteral("#{session_name}")},
                   probeTimeout)
        .succeeded();
}

// Our hooks are registered and focus events are on, so client focus changes fire too.
bool serverHooksLoaded(const CommandRunner &run)
{
    const CommandResult hooks = runTmux(run, {QStringLiteral("show-hooks"), QStringLiteral("-g")}, probeTimeout);
    if (!hooks.succeeded() || !hooks.stdout.contains(u"update-context.sh"))
        return false;
    const CommandResult focusEvents =
        runTmux(run, {QStringLiteral("show-options"), QStringLiteral("-gqv"), QStringLiteral("focus-events")}, probeTimeout);
    return focusEvents.succeeded() && focusEvents.stdout.trimmed() == u"on";
}

// Unsets the three hooks whatever they hold: tmux has no way to unset only our command.
void clearServerHooksIfPossible(const CommandRunner &run)
{
    if (!tmuxServerAnswers(run))
        return;
    for (QStringView event : Files::hookedEvents)
        runTmux(run, {QStringLiteral("set-hook"), QStringLiteral("-gu"), event.toString()}, probeTimeout);
}

bool reloadTmuxConfiguration(const CommandRunner &run)
{
    return runTmux(run, {QStringLiteral("source-file"), Files::tmuxConfigurationPath()}, reloadTimeout).succeeded();
}

TmuxIntegrationActionResult installFailure(const QString &description)
{
    return {false, QStringLiteral("Install failed: ") + description};
}

TmuxIntegrationActionResult uninstallFailure(const QString &description)
{
    return {false, QStringLiteral("Uninstall failed: ") + description};
}

} // namespace

TmuxIntegrationStatus detectStatus(const CommandRunner &run)
{
    TmuxIntegrationStatus facts;
    const CommandResult version = runTmux(run, {QStringLiteral("-V")}, probeTimeout);
    const bool tmuxInstalled = version.succeeded();
    if (tmuxInstalled)
        facts.tmuxVersion = version.stdout.trimmed();

    const QString configuration = tmuxConfigurationTextForDetection();
    facts.managedBlockPresent = hasBlock(configuration, Files::managedBeginMarker, Files::managedEndMarker);
    facts.legacyBlockPresent = hasBlock(configuration, Files::legacyBeginMarker, Files::legacyEndMarker);
    facts.integrationConfPresent = QFileInfo::exists(Files::integrationConfigurationPath());
    facts.updateScriptPresent = QFileInfo::exists(Files::hookScriptPath());

    if (tmuxInstalled && tmuxServerAnswers(run)) {
        facts.tmuxServerRunning = true;
        facts.hooksLoadedInServer = serverHooksLoaded(run);
    }
    facts.hookContextUpdatedAt = fileModificationDate(Files::hookContextPath());
    return evaluateTmuxIntegrationStatus(facts, Date::now());
}

TmuxIntegrationActionResult installOrMigrate(const CommandRunner &run)
{
    if (detectStatus(run).state == TmuxIntegrationStatus::State::tmuxMissing)
        return {false, QStringLiteral("tmux is not installed.")};

    if (auto error = createFolder(quillmarshHomeDirectoryPath()))
        return installFailure(*error);
    // Neither file's folder is synced: only ~/.tmux.conf can come back written but unsynced.
    const QString integration = Files::integrationConfigurationPath();
    if (auto error = writeTextFile(integration, Files::integrationConfigurationText()).failure)
        return installFailure(*error);
    if (auto error = writeTextFile(Files::hookScriptPath(), Files::hookScriptText()).failure)
        return installFailure(*error);
    if (auto error = makeExecutable(Files::hookScriptPath()))
        return installFailure(*error);

    const ConfigurationRead configuration = tmuxConfigurationTextForEditing();
    if (configuration.error)
        return installFailure(*configuration.error);
    const FileWrite written = writeTextFile(Files::tmuxConfigurationPath(), upsertManagedBlock(configuration.text));
    if (written.failure)
        return installFailure(*written.failure);

    if (reloadTmuxConfiguration(run))
        return succeeded(QStringLiteral("Tmux integration installed."), written);
    return succeeded(QStringLiteral("Installed. Start or attach tmux and run `tmux source-file ~/.tmux.conf` once to "
                                    "apply hooks."),
                     written);
}

TmuxIntegrationActionResult uninstall(const CommandRunner &run)
{
    const ConfigurationRead configuration = tmuxConfigurationTextForEditing();
    if (configuration.error)
        return uninstallFailure(*configuration.error);
    const QString withoutManaged = removeManagedBlock(configuration.text);
    const QString edited = removeBlock(withoutManaged, Files::legacyBeginMarker, Files::legacyEndMarker);
    const FileWrite written = writeTextFile(Files::tmuxConfigurationPath(), edited);
    if (written.failure)
        return uninstallFailure(*written.failure);

    // The folder stays: other files of ours live there.
    for (const QString &path : {Files::integrationConfigurationPath(), Files::hookScriptPath(), Files::hookContextPath()})
        QFile::remove(path);

    clearServerHooksIfPossible(run);
    if (reloadTmuxConfiguration(run))
        return succeeded(QStringLiteral("Tmux integration removed."), written);
    return succeeded(QStringLiteral("Uninstalled. Run `tmux source-file ~/.tmux.conf` in an active tmux client to "
                                    "finish cleanup."),
                     written);
}

bool hasBlock(QStringView text, QStringView begin, QStringView end)
{
    bool seenBegin = false;
    for (QStringView line : text.split(u'\n')) {
        const QStringView trimmed = trimmedMarkerLine(line);
        if (trimmed == begin)
            seenBegin = true;
        else if (seenBegin && trimmed == end)
            return true;
    }
    return false;
}

QString removeBlock(QStringView text, QStringView begin, QStringView end)
{
    return removeBlockLines(text, begin, end, {});
}

QString removeManagedBlock(QStringView text)
{
    const QStringList written = Files::managedBlockText().split(u'\n');
    return removeBlockLines(text, Files::managedBeginMarker, Files::managedEndMarker, written);
}

QString upsertManagedBlock(QStringView text)
{
    // The managed block first: a block cut short is recognised at the very end of the text.
    const QString withoutManaged = removeManagedBlock(text);
    // Trimmed already, and ending in its last line's line end.
    const QString rest = removeBlock(withoutManaged, Files::legacyBeginMarker, Files::legacyEndMarker);
    if (rest.isEmpty())
        return Files::managedBlockText() + u'\n';
    return rest + u'\n' + Files::managedBlockText() + u'\n';
}

} // namespace qm::TmuxIntegrationManager
