/*
 * Generates a systemd user unit, installs or removes it through `systemctl --user`, and reports
 * how the unit on disk compares with the running program. An InstallContext supplies the paths,
 * label and port. install() turns it into unit text, writes that to the unit path and has systemd
 * load it, while status() reads the same file back and parses its program path. Quoting on the way
 * out and unquoting on the way in must therefore stay exact inverses. Commands and the health
 * probe come in as callables, so these functions hold no state between calls.
 */
#include "api/compiler_api_service_installer.h"

#include "api/dedicated_service_availability.h"
#include "base/atomic_file.h"
#include "base/regular_file_reading.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <sys/statvfs.h>

namespace qm {

// The switch has no default, so a compiler can warn when a new state lacks a name. The empty
// string after it is reached only by a value outside the enum.
QString rawValue(CompilerAPIServiceInstallStatus::State state)
{
    switch (state) {
    case CompilerAPIServiceInstallStatus::State::notInstalled:
        return QStringLiteral("notInstalled");
    case CompilerAPIServiceInstallStatus::State::installed:
        return QStringLiteral("installed");
    case CompilerAPIServiceInstallStatus::State::running:
        return QStringLiteral("running");
    case CompilerAPIServiceInstallStatus::State::needsRepair:
        return QStringLiteral("needsRepair");
    }
    return {};
}

namespace CompilerAPIServiceInstaller {

namespace {

// The single argument the unit passes to the program. execStartProgram() stops at the end of the
// first word, so status() never compares this part.
const QString serviceArgument = QStringLiteral("--compiler-api-service");

// Matches the Unicode control category, which includes line feed, tab and DEL but not the ordinary
// space, so a path with blanks passes.
bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// systemd expands "%" specifiers in nearly every setting.
QString specifiersEscaped(QString text)
{
    return text.replace(u'%', QStringLiteral("%%"));
}

// A quoted Environment= assignment: C escapes inside the quotes, no variables.
QString quotedEnvironment(const QString &assignment)
{
    // Backslashes must be doubled before quotes are escaped. In the other order, the backslash
    // added in front of a quote would itself be doubled and the quote would end the value early.
    QString escaped = assignment;
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + specifiersEscaped(escaped) + u'"';
}

// An unquoted path setting. A trailing backslash would join the next line, so such a
// folder is written with the "/" that names the same folder.
QString unquotedPath(const QString &path)
{
    return specifiersEscaped(path.endsWith(u'\\') ? path + u'/' : path);
}

// Prefixes every call with `--user`, so the commands address the calling user's own service
// manager and not the system one.
QStringList systemctl(const QStringList &arguments)
{
    return QStringList{QStringLiteral("systemctl"), QStringLiteral("--user")} + arguments;
}

// The result is inverted: nullopt means success and a string is the error text. Missing parents
// are created too.
std::optional<QString> makeFolder(const QString &path)
{
    std::error_code error;
    // The error_code overload reports failure without throwing. Its bool result is ignored because
    // it is also false when the folder already existed, which is fine here.
    std::filesystem::create_directories(std::filesystem::path(path.toStdString()), error);
    if (!error)
        return std::nullopt;
    return QStringLiteral("Could not create the folder %1 (%2).").arg(path, QString::fromStdString(error.message()));
}

bool isOnReadOnlyVolume(const QString &path)
{
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(path).constData(), &info) != 0)
        return false; // the question failed: no failure
    return (info.f_flag & ST_RDONLY) != 0;
}

// QFileInfo follows symbolic links, so a link to an executable passes. A folder is refused even
// though its execute bit is usually set.
bool isRunnable(const QString &path)
{
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}

// The values of `show --property=...` output, one "Key=Value" a line.
QString shownProperty(const QString &output, QStringView key)
{
    for (QStringView line : QStringView(output).split(u'\n')) {
        line = line.trimmed();
        // The character after the key must be "=", so a key that is only the start of a longer
        // name does not match: "Load" skips "LoadState=loaded", while "LoadState" yields "loaded".
        // The size test comes first to keep the index in range.
        if (line.startsWith(key) && line.size() > key.size() && line[key.size()] == u'=')
            return line.sliced(key.size() + 1).toString();
    }
    return {};
}

QString detailFor(CompilerAPIServiceInstallStatus::State state, quint16 port)
{
    switch (state) {
    case CompilerAPIServiceInstallStatus::State::notInstalled:
        return QStringLiteral(
            "Install the optional background service to keep the Compiler API available while Quillmarsh is closed.");
    case CompilerAPIServiceInstallStatus::State::installed:
        return QStringLiteral("The LaunchAgent is installed. Start or repair it if local tools cannot reach the API.");
    case CompilerAPIServiceInstallStatus::State::running:
        return QStringLiteral("The background service is responding on 127.0.0.1:%1.").arg(port);
    case CompilerAPIServiceInstallStatus::State::needsRepair:
        return QStringLiteral(
            "The LaunchAgent points at a different Quillmarsh binary. Repair it after moving or updating the app.");
    }
    return {};
}

} // namespace

QString InstallContext::unitFileName() const
{
    return label + QStringLiteral(".service");
}

// install(), status() and uninstall() all find the unit through this path. With a changed label or
// config home they no longer see a unit installed under the old one.
QString InstallContext::unitFilePath() const
{
    return configHome + QStringLiteral("/systemd/user/") + unitFileName();
}

QString InstallContext::logFolderPath() const
{
    return home + QStringLiteral("/.local/state/Quillmarsh");
}

// An AppImage runs from a temporary mount that disappears when it exits, so a unit naming the file
// inside it could not start later. The fallback needs an existing QCoreApplication.
QString currentExecutablePath()
{
    const QString appImage = qEnvironmentVariable("APPIMAGE");
    if (!appImage.isEmpty())
        return appImage;
    return QCoreApplication::applicationFilePath();
}

std::optional<InstallContext> defaultContext(const QString &executablePath, const QString &home,
                                             const QString &xdgConfigHome)
{
    if (executablePath.isEmpty())
        return std::nullopt;
    InstallContext context;
    context.home = home;
    // Cleaning matters because status() compares paths as plain text. "/opt/x/../quill/app"
    // becomes "/opt/quill/app", with "/opt/quill" as the working directory.
    context.executablePath = QDir::cleanPath(executablePath);
    context.workingDirectoryPath = QFileInfo(context.executablePath).path();
    // XDG says a relative value is to be ignored.
    context.configHome = QDir::isAbsolutePath(xdgConfigHome) ? QDir::cleanPath(xdgConfigHome)
                                                             : home + QStringLiteral("/.config");
    return context;
}

std::optional<InstallContext> defaultContext()
{
    return defaultContext(currentExecutablePath(), QDir::homePath(), qEnvironmentVariable("XDG_CONFIG_HOME"));
}

// Blanks stay as they are, since the surrounding quotes keep the word whole. For example, `/opt/a
// b/50%$x` becomes `"/opt/a b/50%%$$x"`. Any escape added here needs its reverse in
// execStartProgram(), or status() reports needsRepair right after an install.
QString quotedExecArgument(const QString &argument)
{
    QString escaped;
    escaped.reserve(argument.size() + 2);
    for (QChar c : argument) {
        if (c == u'\\' || c == u'"')
            escaped += u'\\';
        else if (c == u'%' || c == u'$')
            escaped += c;
        escaped += c;
    }
    return u'"' + escaped + u'"';
}

// Walks the first ExecStart line character by character up to the closing quote or, for an
// unquoted word, the first blank. `"/opt/50%%/q" "--flag"` gives `/opt/50%/q`. Later ExecStart
// lines are not looked at, even if the first one is empty.
std::optional<QString> execStartProgram(const QString &unitText)
{
    for (QStringView line : QStringView(unitText).split(u'\n')) {
        line = line.trimmed();
        if (!line.startsWith(u"ExecStart="))
            continue;
        // 10 is the length of "ExecStart=".
        QStringView value = line.sliced(10).trimmed();
        if (value.isEmpty())
            return std::nullopt;
        QString word;
        const bool quoted = value.front() == u'"';
        for (qsizetype i = quoted ? 1 : 0; i < value.size(); ++i) {
            const QChar c = value[i];
            if (quoted && c == u'"')
                break;
            if (!quoted && c.isSpace())
                break;
            // A backslash takes the next character literally, so an escaped quote does not end the
            // word. This must run before the doubled-character check: `\\%%` then reads as one
            // backslash followed by one percent sign. In an unquoted word a backslash is kept as
            // it stands.
            if (quoted && c == u'\\' && i + 1 < value.size()) {
                word += value[++i];
                continue;
            }
            // "%%" and "$$" stand for one character.
            if ((c == u'%' || c == u'$') && i + 1 < value.size() && value[i + 1] == c)
                ++i;
            word += c;
        }
        if (word.isEmpty())
            return std::nullopt;
        return word;
    }
    return std::nullopt;
}

// Tests exactly the strings that end up in the text. configHome is left out because it only
// decides where the file is stored.
std::optional<QString> unitFileText(const InstallContext &c)
{
    if (hasControlCharacter(c.executablePath) || hasControlCharacter(c.workingDirectoryPath)
        || hasControlCharacter(c.home) || hasControlCharacter(c.label))
        return std::nullopt;
    const QString logs = c.logFolderPath();
    // `Type=exec` makes systemd count a start as successful only once the program has really been
    // executed, so `enable --now` in install() can report a program that fails to launch. The two
    // Environment lines add up and do not replace each other. The append: targets lie in the log
    // folder that install() creates beforehand.
    QStringList lines{
        QStringLiteral("[Unit]"),
        QStringLiteral("Description=Quillmarsh compiler API service (%1)").arg(specifiersEscaped(c.label)),
        QString(),
        QStringLiteral("[Service]"),
        QStringLiteral("Type=exec"),
        QStringLiteral("ExecStart=") + quotedExecArgument(c.executablePath) + u' ' + quotedExecArgument(serviceArgument),
        QStringLiteral("WorkingDirectory=") + unquotedPath(c.workingDirectoryPath),
        QStringLiteral("Environment=") + quotedEnvironment(QStringLiteral("QUILLMARSH_COMPILER_API_SERVICE=1")),
        QStringLiteral("Environment=")
            + quotedEnvironment(QStringLiteral("PATH=") + c.home
                                + QStringLiteral("/.local/bin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin")),
        QStringLiteral("Restart=no"),
        QStringLiteral("Nice=10"),
        QStringLiteral("StandardOutput=append:") + unquotedPath(logs + QStringLiteral("/compiler-api-service.out.log")),
        QStringLiteral("StandardError=append:") + unquotedPath(logs + QStringLiteral("/compiler-api-service.err.log")),
        QString(),
        QStringLiteral("[Install]"),
        QStringLiteral("WantedBy=default.target"),
    };
    return lines.join(u'\n') + u'\n';
}

// Any result of the check other than `available` counts as not responding.
bool probeDedicatedService(quint16 port)
{
    return checkDedicatedService(port) == DedicatedServiceAvailability::available;
}

// Merges three sources, but only two choose the state: the program named in the unit file and the
// probe. systemd's answer goes into launchdLoaded alone. A missing context gives no status at all,
// rather than notInstalled.
std::optional<CompilerAPIServiceInstallStatus> status(const std::optional<InstallContext> &context,
                                                      const CommandRunner &run, const HealthProbe &probe)
{
    if (!context)
        return std::nullopt;
    using State = CompilerAPIServiceInstallStatus::State;
    CompilerAPIServiceInstallStatus status;
    status.plistURL = context->unitFilePath();
    status.expectedExecutablePath = context->executablePath;
    const bool unitExists = QFileInfo::exists(status.plistURL);
    if (unitExists) {
        // If the file cannot be read or has no usable ExecStart, the installed path stays empty.
        // An empty optional never equals the expected path, so the state becomes needsRepair.
        if (const std::optional<QString> text = readUtf8File(status.plistURL))
            status.installedExecutablePath = execStartProgram(*text);
        const CommandResult shown =
            run(systemctl({QStringLiteral("show"), QStringLiteral("--property=LoadState,UnitFileState,ActiveState"),
                           context->unitFileName()}),
                statusTimeout);
        status.launchdLoaded = shown.exitCode == 0 && shownProperty(shown.stdout, u"LoadState") == u"loaded"
                               && shownProperty(shown.stdout, u"UnitFileState") == u"enabled";
    }
    // The probe runs even without a unit file, so apiResponding can be true while the state is
    // notInstalled. An empty probe function counts as no answer.
    status.apiResponding = probe && probe(context->port);
    if (!unitExists)
        status.state = State::notInstalled;
    else if (status.installedExecutablePath == status.expectedExecutablePath)
        status.state = status.apiResponding ? State::running : State::installed;
    else
        status.state = State::needsRepair;
    status.detail = detailFor(status.state, context->port);
    return status;
}

// All checks on the context come before the first write, so a refused install leaves the disk and
// systemd untouched. Up to four systemctl runs follow, which can block for 16 seconds in total.
// Calling it over an existing install replaces the unit, which is how a repair works.
CompilerAPIServiceInstallResult install(const std::optional<InstallContext> &context, const CommandRunner &run)
{
    auto failed = [](const QString &reason) {
        return CompilerAPIServiceInstallResult{false, QStringLiteral("Install failed: ") + reason};
    };
    if (!context)
        return failed(QStringLiteral("Quillmarsh executable path is unavailable."));
    if (hasControlCharacter(context->executablePath) || hasControlCharacter(context->workingDirectoryPath))
        return failed(QStringLiteral("Quillmarsh executable path contains a control character."));
    if (hasControlCharacter(context->home) || hasControlCharacter(context->label))
        return failed(QStringLiteral("home folder path contains a control character."));
    if (!isRunnable(context->executablePath))
        return failed(QStringLiteral("Quillmarsh executable is not runnable."));
    if (isOnReadOnlyVolume(context->executablePath))
        return failed(QStringLiteral("move Quillmarsh to a writable app location, then try again."));

    const QString unitPath = context->unitFilePath();
    for (const QString &folder : {QFileInfo(unitPath).path(), context->logFolderPath()}) {
        if (const std::optional<QString> error = makeFolder(folder))
            return failed(*error);
    }
    // The same four strings were checked above, so text is expected here; the test keeps the
    // dereference below valid.
    const std::optional<QString> text = unitFileText(*context);
    if (!text)
        return failed(QStringLiteral("Quillmarsh executable path contains a control character."));
    if (const std::optional<QString> error = AtomicFile::write(unitPath, text->toUtf8()))
        return failed(*error);

    const QString unit = context->unitFileName();
    // Stops an instance left from an earlier install. The result is dropped because on a first
    // install there is nothing to stop.
    run(systemctl({QStringLiteral("disable"), QStringLiteral("--now"), unit}), commandTimeout);
    // systemd keeps its own loaded copy of units, so it must reread the rewritten file before
    // enabling and starting it.
    run(systemctl({QStringLiteral("daemon-reload")}), commandTimeout);
    // The one run whose exit code decides the outcome: it links the unit into default.target for
    // later logins and starts it now.
    const CommandResult enabled = run(systemctl({QStringLiteral("enable"), QStringLiteral("--now"), unit}), commandTimeout);
    if (enabled.exitCode != 0)
        return failed(trimmedError(enabled));
    // `enable --now` leaves a unit that is already active alone. If the earlier stop did not take
    // effect, this restart is what replaces the old process with one running the new unit.
    run(systemctl({QStringLiteral("restart"), unit}), commandTimeout);
    return {true, QStringLiteral("Compiler API background service installed.")};
}

CompilerAPIServiceInstallResult uninstall(const std::optional<InstallContext> &context, const CommandRunner &run)
{
    if (!context)
        return {false, QStringLiteral("Uninstall failed: Quillmarsh executable path is unavailable.")};
    const QString unit = context->unitFileName();
    // Runs while the unit file still exists, so systemd can stop the service and drop its login
    // link by name. Failure is not fatal, since the file's removal decides the result.
    run(systemctl({QStringLiteral("disable"), QStringLiteral("--now"), unit}), commandTimeout);
    // A unit left behind starts again at the next login, so only its absence is fine.
    const QString unitPath = context->unitFilePath();
    QFile file(unitPath);
    const QFileInfo info(unitPath);
    // exists() follows links and is false for a dangling one, hence the extra isSymLink() test. A
    // file that is already gone counts as success, so uninstalling twice works.
    if ((info.exists() || info.isSymLink()) && !file.remove())
        return {false, QStringLiteral("Uninstall failed: ") + file.errorString()};
    // Makes systemd forget the definition it still holds of the deleted unit.
    run(systemctl({QStringLiteral("daemon-reload")}), commandTimeout);
    return {true, QStringLiteral("Compiler API background service removed.")};
}

// Falls through three sources until one has text. A standard error of "Failed\n[runCommand
// timeout: 4s]" gives "Failed"; if it holds only the note, standard output is used, and if that is
// blank too, the exit code is named.
QString trimmedError(const CommandResult &result)
{
    // Anchored at the end, so only a closing note is removed and similar text earlier in the
    // output stays.
    static const QRegularExpression timeoutNote(QStringLiteral("\\n?\\[runCommand timeout: [0-9]+s\\]\\s*$"));
    QString error = result.stderr;
    error.remove(timeoutNote);
    error = error.trimmed();
    if (error.isEmpty())
        error = result.stdout.trimmed();
    if (error.isEmpty())
        error = QStringLiteral("systemctl exited with %1").arg(result.exitCode);
    return error;
}

} // namespace CompilerAPIServiceInstaller

} // namespace qm
