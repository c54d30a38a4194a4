#pragma once

// Installs, inspects and removes the systemd user unit that runs this executable as the
// headless compiler API service, so the API stays up while the sidebar is closed. The
// unit lives in `$XDG_CONFIG_HOME/systemd/user` (default `~/.config`) and is driven
// with `systemctl --user`; its output goes to `~/.local/state/Quillmarsh/`. The status
// combines the unit file on disk, systemd's view of it and a health probe of the API.
//
// install() and uninstall() block while systemctl runs (4 s at most per run) and
// status() blocks for its systemctl run (2 s) and the probe (0.5 s): call them off the
// main thread. Nothing is kept between calls.

#include "probes/command_runner.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

namespace qm {

struct CompilerAPIServiceInstallStatus {
    // Raw values are the case names.
    enum class State { notInstalled, installed, running, needsRepair };

    State state = State::notInstalled;
    // The unit file's path.
    QString plistURL;
    QString expectedExecutablePath;
    // The program of the installed unit's ExecStart, unquoted; absent when unreadable.
    std::optional<QString> installedExecutablePath;
    // systemd has the unit loaded and enabled.
    bool launchdLoaded = false;
    // The user's own dedicated service answered the health probe on the context's port.
    bool apiResponding = false;
    QString detail;

    bool operator==(const CompilerAPIServiceInstallStatus &) const = default;
};

QString rawValue(CompilerAPIServiceInstallStatus::State state);

struct CompilerAPIServiceInstallResult {
    bool success = false;
    QString message;

    bool operator==(const CompilerAPIServiceInstallResult &) const = default;
};

namespace CompilerAPIServiceInstaller {

inline const QString serviceLabel = QStringLiteral("com.kestov.quillmarsh.compiler-api");
inline constexpr quint16 servicePort = 44111;
inline constexpr double commandTimeout = 4;
inline constexpr double statusTimeout = 2;

struct InstallContext {
    QString home;
    // The program the unit runs, and its folder as the working directory.
    QString executablePath;
    QString workingDirectoryPath;
    // `$XDG_CONFIG_HOME`, else `<home>/.config`.
    QString configHome;
    QString label = serviceLabel;
    quint16 port = servicePort;

    // "<label>.service".
    QString unitFileName() const;
    // `<configHome>/systemd/user/<unit file name>`.
    QString unitFilePath() const;
    // `<home>/.local/state/Quillmarsh`.
    QString logFolderPath() const;

    bool operator==(const InstallContext &) const = default;
};

// The running program: `$APPIMAGE` when set (the AppImage file, not its mount), else
// the application's own file.
QString currentExecutablePath();

// The context for `executablePath` (cleaned, its folder as the working directory) and
// `home`; absent when the executable path is empty. An empty `xdgConfigHome` means
// `<home>/.config`. Pure and fast.
std::optional<InstallContext> defaultContext(const QString &executablePath, const QString &home,
                                             const QString &xdgConfigHome = QString());
// For this process: its executable, its home folder and its environment.
std::optional<InstallContext> defaultContext();

// The unit text for `context`; absent when one of its paths holds a control character
// (a line feed would add directives of its own).
std::optional<QString> unitFileText(const InstallContext &context);
// Quotes a command-line word for ExecStart: in double quotes with `\` and `"` escaped,
// "%" written "%%" and "$" written "$$", so blanks, specifiers and variables stay text.
QString quotedExecArgument(const QString &argument);
// The program of a unit's ExecStart line: its first word with quotes and escapes undone;
// absent without an ExecStart line or a word.
std::optional<QString> execStartProgram(const QString &unitText);

// Answers whether the user's own dedicated service answers /health on a port (blocking,
// 0.5 s): another user's, on a shared machine, does not count.
using HealthProbe = std::function<bool(quint16 port)>;
bool probeDedicatedService(quint16 port);

std::optional<CompilerAPIServiceInstallStatus> status(const std::optional<InstallContext> &context,
                                                      const CommandRunner &run = runCommand,
                                                      const HealthProbe &probe = probeDedicatedService);
CompilerAPIServiceInstallResult install(const std::optional<InstallContext> &context,
                                        const CommandRunner &run = runCommand);
CompilerAPIServiceInstallResult uninstall(const std::optional<InstallContext> &context,
                                          const CommandRunner &run = runCommand);

// The failure text of a systemctl run: its standard error, else its standard output,
// trimmed (without the runner's time-out note), else "systemctl exited with <code>".
QString trimmedError(const CommandResult &result);

} // namespace CompilerAPIServiceInstaller

} // namespace qm
