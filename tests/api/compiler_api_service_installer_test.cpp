// The background service's systemd user unit: its text, the systemctl runs of install,
// uninstall and status (through a scripted runner: no test reaches the user's systemd),
// and the status each situation gives.

#include "api/compiler_api_service_installer.h"

#include "support/scripted_command_runner.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <mutex>

namespace qm {
namespace {

using namespace Qt::StringLiterals;

using namespace CompilerAPIServiceInstaller;
using State = CompilerAPIServiceInstallStatus::State;

// Answers every systemctl run (nothing reaches the real one) and records the time-outs.
struct Systemctl {
    test::ScriptedCommandRunner scripted;
    std::function<CommandResult(const QStringList &)> answer = [](const QStringList &) { return CommandResult{}; };
    mutable std::mutex lock;
    QList<double> timeouts;

    Systemctl()
    {
        scripted.setAnswer([this](const QStringList &arguments) { return std::optional(answer(arguments)); });
    }
    CommandRunner runner()
    {
        return [this, run = scripted.runner()](const QStringList &arguments, double timeout) {
            {
                const std::lock_guard guard(lock);
                timeouts.append(timeout);
            }
            return run(arguments, timeout);
        };
    }
    QList<QStringList> calls() const { return scripted.calls(); }
};

QStringList user(const QString &arguments)
{
    return QStringList{QStringLiteral("systemctl"), QStringLiteral("--user")} + arguments.split(u' ');
}

const QString unitName = QStringLiteral("com.kestov.quillmarsh.compiler-api.service");

// A runnable file standing for the executable, in a folder of its own.
QString makeExecutable(const QString &folder, const QString &name = QStringLiteral("quillmarsh"))
{
    const QString path = folder + u'/' + name;
    test::writeFile(path, "#!/bin/sh\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

struct InstallerFixture {
    QString home = test::makeTempFolder(QStringLiteral("home"));
    QString executable = makeExecutable(test::makeTempFolder(QStringLiteral("app")));
    InstallContext context = *defaultContext(executable, home);
    Systemctl systemctl;
};

TEST(CompilerAPIServiceInstaller, DefaultContextNamesTheUnitUnderTheConfigFolder)
{
    EXPECT_FALSE(defaultContext(QString(), QStringLiteral("/home/me")));
    const InstallContext c = *defaultContext(QStringLiteral("/opt/q/./bin/quillmarsh"), QStringLiteral("/home/me"));
    EXPECT_EQ(c.executablePath, u"/opt/q/bin/quillmarsh");
    EXPECT_EQ(c.workingDirectoryPath, u"/opt/q/bin");
    EXPECT_EQ(c.label, u"com.kestov.quillmarsh.compiler-api");
    EXPECT_EQ(c.port, 44111);
    EXPECT_EQ(c.unitFilePath(), u"/home/me/.config/systemd/user/com.kestov.quillmarsh.compiler-api.service");
    EXPECT_EQ(c.logFolderPath(), u"/home/me/.local/state/Quillmarsh");
    EXPECT_EQ(defaultContext(c.executablePath, c.home, QStringLiteral("/xdg/"))->unitFilePath(),
              u"/xdg/systemd/user/com.kestov.quillmarsh.compiler-api.service");
    EXPECT_EQ(defaultContext(c.executablePath, c.home, QStringLiteral("relative"))->configHome, u"/home/me/.config")
        << "a relative XDG_CONFIG_HOME is ignored";
}

TEST(CompilerAPIServiceInstaller, TheUnitQuotesBlanksSpecifiersVariablesAndQuotes)
{
    const InstallContext c = *defaultContext(QStringLiteral("/opt/My Apps/50% \"off\" $HOME/quillmarsh"),
                                             QStringLiteral("/home/a b"));
    EXPECT_EQ(*unitFileText(c),
              "[Unit]\n"
              "Description=Quillmarsh compiler API service (com.kestov.quillmarsh.compiler-api)\n"
              "\n"
              "[Service]\n"
              "Type=exec\n"
              "ExecStart=\"/opt/My Apps/50%% \\\"off\\\" $$HOME/quillmarsh\" \"--compiler-api-service\"\n"
              "WorkingDirectory=/opt/My Apps/50%% \"off\" $HOME\n"
              "Environment=\"QUILLMARSH_COMPILER_API_SERVICE=1\"\n"
              "Environment=\"PATH=/home/a b/.local/bin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin\"\n"
              "Restart=no\n"
              "Nice=10\n"
              "StandardOutput=append:/home/a b/.local/state/Quillmarsh/compiler-api-service.out.log\n"
              "StandardError=append:/home/a b/.local/state/Quillmarsh/compiler-api-service.err.log\n"
              "\n"
              "[Install]\n"
              "WantedBy=default.target\n");
}

TEST(CompilerAPIServiceInstaller, TheProgramReadBackFromExecStartIsThePathWritten)
{
    const QString paths[] = {
        QStringLiteral("/usr/bin/quillmarsh"),
        QStringLiteral("/opt/My Apps/50% \"off\" $HOME/quillmarsh"),
        QStringLiteral("/opt/back\\slash\\/quillmarsh"),
        QStringLiteral("/opt/%%$$/quillmarsh"),
    };
    for (const QString &path : paths) {
        const InstallContext c = *defaultContext(path, QStringLiteral("/home/me"));
        EXPECT_EQ(execStartProgram(*unitFileText(c)), path) << path.toStdString();
    }
    EXPECT_EQ(execStartProgram(QStringLiteral("[Service]\nExecStart=/usr/bin/q --compiler-api-service\n")),
              u"/usr/bin/q");
    EXPECT_EQ(execStartProgram(QStringLiteral("[Service]\nExecStart=\n")), std::nullopt);
    EXPECT_EQ(execStartProgram(QStringLiteral("[Service]\nType=exec\n")), std::nullopt);
}

TEST(CompilerAPIServiceInstaller, AFolderEndingInABackslashIsWrittenSoNoLineIsJoined)
{
    const InstallContext c = *defaultContext(QStringLiteral("/opt/odd\\/quillmarsh"), QStringLiteral("/home/me"));
    EXPECT_TRUE(unitFileText(c)->contains(QStringLiteral("\nWorkingDirectory=/opt/odd\\/\nEnvironment=")));
}

TEST(CompilerAPIServiceInstaller, InstallWritesTheUnitAndRunsSystemctlInOrder)
{
    InstallerFixture f;
    const CompilerAPIServiceInstallResult result = install(f.context, f.systemctl.runner());
    EXPECT_EQ(result, (CompilerAPIServiceInstallResult{true, QStringLiteral("Compiler API background service installed.")}));
    EXPECT_EQ(f.systemctl.calls(), (QList<QStringList>{user(u"disable --now "_s + unitName), user(u"daemon-reload"_s),
                                                       user(u"enable --now "_s + unitName), user(u"restart "_s + unitName)}));
    EXPECT_EQ(f.systemctl.timeouts, (QList<double>{4, 4, 4, 4}));
    EXPECT_EQ(QString::fromUtf8(test::readFile(f.context.unitFilePath())), *unitFileText(f.context));
    EXPECT_TRUE(QFileInfo(f.home + QStringLiteral("/.local/state/Quillmarsh")).isDir());

    // Installing again repairs: the same runs, the unit written anew.
    test::writeFile(f.context.unitFilePath(), "stale");
    EXPECT_TRUE(install(f.context, f.systemctl.runner()).success);
    EXPECT_EQ(f.systemctl.calls().size(), 8);
    EXPECT_EQ(QString::fromUtf8(test::readFile(f.context.unitFilePath())), *unitFileText(f.context));
}

TEST(CompilerAPIServiceInstaller, AFailedEnableReportsSystemctlsMessageAndLeavesTheUnit)
{
    struct Case {
        CommandResult enable;
        QString message;
    };
    const Case cases[] = {
        {{1, QStringLiteral("out\n"), QStringLiteral("  Failed to connect to bus: No medium found\n")},
         QStringLiteral("Install failed: Failed to connect to bus: No medium found")},
        {{1, QStringLiteral(" only stdout \n"), QString()}, QStringLiteral("Install failed: only stdout")},
        {{3, QString(), QStringLiteral(" \n\t")}, QStringLiteral("Install failed: systemctl exited with 3")},
        {{-2, QString(), QStringLiteral("\n[runCommand timeout: 4s]")},
         QStringLiteral("Install failed: systemctl exited with -2")},
    };
    for (const Case &c : cases) {
        InstallerFixture f;
        f.systemctl.answer = [&](const QStringList &arguments) {
            return arguments.contains(u"enable"_s) ? c.enable : CommandResult{};
        };
        const CompilerAPIServiceInstallResult result = install(f.context, f.systemctl.runner());
        EXPECT_EQ(result, (CompilerAPIServiceInstallResult{false, c.message}));
        EXPECT_EQ(f.systemctl.calls().size(), 3) << "nothing runs after the enable";
        EXPECT_TRUE(QFileInfo::exists(f.context.unitFilePath()));
        EXPECT_EQ(status(f.context, f.systemctl.runner(), [](quint16) { return false; })->state, State::installed);
    }
}

TEST(CompilerAPIServiceInstaller, InstallRefusesWhatItCannotRunAndWritesNothing)
{
    InstallerFixture f;
    const QString folder = test::makeTempFolder(QStringLiteral("odd"));
    const QString withLineFeed = makeExecutable(folder, QStringLiteral("quill\nExecStartPre=/bin/evil"));
    const QString notExecutable = folder + QStringLiteral("/plain");
    test::writeFile(notExecutable, "text");
    struct Case {
        std::optional<InstallContext> context;
        QString message;
    };
    const Case cases[] = {
        {std::nullopt, QStringLiteral("Install failed: Quillmarsh executable path is unavailable.")},
        {defaultContext(withLineFeed, f.home),
         QStringLiteral("Install failed: Quillmarsh executable path contains a control character.")},
        {defaultContext(folder + QStringLiteral("/missing"), f.home),
         QStringLiteral("Install failed: Quillmarsh executable is not runnable.")},
        {defaultContext(notExecutable, f.home), QStringLiteral("Install failed: Quillmarsh executable is not runnable.")},
        {defaultContext(folder, f.home), QStringLiteral("Install failed: Quillmarsh executable is not runnable.")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(install(c.context, f.systemctl.runner()), (CompilerAPIServiceInstallResult{false, c.message}));
    }
    EXPECT_TRUE(f.systemctl.calls().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(f.home + QStringLiteral("/.config/systemd")));
    EXPECT_FALSE(unitFileText(*defaultContext(withLineFeed, f.home)));
}

TEST(CompilerAPIServiceInstaller, AFolderThatCannotBeMadeFailsTheInstall)
{
    InstallerFixture f;
    test::writeFile(f.home + QStringLiteral("/.config/systemd"), "a file where the folder goes");
    const CompilerAPIServiceInstallResult result = install(f.context, f.systemctl.runner());
    EXPECT_FALSE(result.success);
    EXPECT_TRUE(result.message.startsWith(u"Install failed: Could not create the folder ")) << result.message.toStdString();
    EXPECT_TRUE(f.systemctl.calls().isEmpty());
}

TEST(CompilerAPIServiceInstaller, UninstallDisablesDeletesAndReloads)
{
    InstallerFixture f;
    ASSERT_TRUE(install(f.context, f.systemctl.runner()).success);
    const qsizetype before = f.systemctl.calls().size();
    EXPECT_EQ(uninstall(f.context, f.systemctl.runner()),
              (CompilerAPIServiceInstallResult{true, QStringLiteral("Compiler API background service removed.")}));
    EXPECT_EQ(f.systemctl.calls().sliced(before),
              (QList<QStringList>{user(u"disable --now "_s + unitName), user(u"daemon-reload"_s)}));
    EXPECT_FALSE(QFileInfo::exists(f.context.unitFilePath()));
    EXPECT_TRUE(QFileInfo(f.context.logFolderPath()).isDir()) << "the logs stay";

    // Nothing installed: still a success.
    EXPECT_TRUE(uninstall(f.context, f.systemctl.runner()).success);
    EXPECT_EQ(uninstall(std::nullopt, f.systemctl.runner()),
              (CompilerAPIServiceInstallResult{false,
                                               QStringLiteral("Uninstall failed: Quillmarsh executable path is unavailable.")}));
}

TEST(CompilerAPIServiceInstaller, AUnitThatCannotBeDeletedFailsTheUninstall)
{
    InstallerFixture f;
    // A folder in the unit's place cannot be removed as a file, even by root.
    test::writeFile(f.context.unitFilePath() + QStringLiteral("/inside"), "x");
    const CompilerAPIServiceInstallResult result = uninstall(f.context, f.systemctl.runner());
    EXPECT_FALSE(result.success);
    EXPECT_TRUE(result.message.startsWith(u"Uninstall failed: ")) << result.message.toStdString();
    EXPECT_GT(result.message.size(), QStringLiteral("Uninstall failed: ").size());
    EXPECT_EQ(f.systemctl.calls(), (QList<QStringList>{user(u"disable --now "_s + unitName)}));
}

TEST(CompilerAPIServiceInstaller, StatusFollowsTheUnitFileAndTheHealthProbe)
{
    InstallerFixture f;
    const QString unitPath = f.context.unitFilePath();
    const CommandResult loaded{0, QStringLiteral("LoadState=loaded\nUnitFileState=enabled\nActiveState=active\n"), {}};
    const CommandResult disabled{0, QStringLiteral("LoadState=loaded\nUnitFileState=disabled\nActiveState=inactive\n"), {}};
    const QString other = *unitFileText(*defaultContext(QStringLiteral("/elsewhere/quillmarsh"), f.home));
    struct Case {
        const char *name;
        std::optional<QString> unit;
        CommandResult shown;
        bool responding;
        State state;
        std::optional<QString> installed;
        bool launchdLoaded;
        QString detail;
    };
    const Case cases[] = {
        {"no unit while /health answers", std::nullopt, loaded, true, State::notInstalled, std::nullopt, false,
         QStringLiteral("Install the optional background service to keep the Compiler API available while Quillmarsh "
                        "is closed.")},
        {"installed, nothing answers", unitFileText(f.context), loaded, false, State::installed, f.executable, true,
         QStringLiteral("The LaunchAgent is installed. Start or repair it if local tools cannot reach the API.")},
        {"installed but disabled", unitFileText(f.context), disabled, false, State::installed, f.executable, false,
         QStringLiteral("The LaunchAgent is installed. Start or repair it if local tools cannot reach the API.")},
        {"running", unitFileText(f.context), loaded, true, State::running, f.executable, true,
         QStringLiteral("The background service is responding on 127.0.0.1:44111.")},
        {"another binary", other, {1, {}, QStringLiteral("Failed to connect to bus")}, true, State::needsRepair,
         QStringLiteral("/elsewhere/quillmarsh"), false,
         QStringLiteral("The LaunchAgent points at a different Quillmarsh binary. Repair it after moving or updating "
                        "the app.")},
        {"no ExecStart", QStringLiteral("[Service]\n"), loaded, false, State::needsRepair, std::nullopt, true,
         QStringLiteral("The LaunchAgent points at a different Quillmarsh binary. Repair it after moving or updating "
                        "the app.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(unitPath);
        if (c.unit)
            test::writeFile(unitPath, c.unit->toUtf8());
        Systemctl systemctl;
        systemctl.answer = [&](const QStringList &) { return c.shown; };
        QList<quint16> probed;
        const std::optional<CompilerAPIServiceInstallStatus> s =
            status(f.context, systemctl.runner(), [&](quint16 port) {
                probed.append(port);
                return c.responding;
            });
        ASSERT_TRUE(s);
        EXPECT_EQ(s->state, c.state);
        EXPECT_EQ(s->plistURL, unitPath);
        EXPECT_EQ(s->expectedExecutablePath, f.executable);
        EXPECT_EQ(s->installedExecutablePath, c.installed);
        EXPECT_EQ(s->launchdLoaded, c.launchdLoaded);
        EXPECT_EQ(s->apiResponding, c.responding);
        EXPECT_EQ(s->detail, c.detail);
        EXPECT_EQ(probed, QList<quint16>{44111});
        if (c.unit) {
            EXPECT_EQ(systemctl.calls(),
                      QList<QStringList>{user(u"show --property=LoadState,UnitFileState,ActiveState "_s + unitName)});
            EXPECT_EQ(systemctl.timeouts, QList<double>{2});
        } else {
            EXPECT_TRUE(systemctl.calls().isEmpty()) << "without a unit nothing asks systemd";
        }
    }
    EXPECT_FALSE(status(std::nullopt, f.systemctl.runner(), [](quint16) { return true; }));
}

} // namespace
} // namespace qm
