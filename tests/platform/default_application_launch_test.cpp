// Opening a file with its default application through a stand-in xdg-open on a folder
// of the test's own, so each way the opener can fail is told in one sentence.

#include "platform/default_application_launch.h"

#include "support/event_loop_wait.h"
#include "support/test_files.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace qm {
namespace {

// A folder holding an `xdg-open` made of `script` (after the #! line), or none.
QString openerFolder(const std::optional<QByteArray> &script, const QByteArray &interpreter = "/bin/sh")
{
    const QString folder = test::makeTempFolder(QStringLiteral("opener"));
    if (script) {
        const QString path = folder + QStringLiteral("/xdg-open");
        test::writeFile(path, "#!" + interpreter + '\n' + *script + '\n');
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }
    return folder;
}

struct Outcome {
    bool told = false;
    std::optional<QString> failure;
};

// Starts the open and waits until it is told.
Outcome open(const QString &file, const QString &searchPath,
             std::chrono::milliseconds handOver = defaultApplicationHandOver)
{
    auto outcome = std::make_shared<Outcome>();
    launchDefaultApplication(file, searchPath, [outcome](const std::optional<QString> &failure) {
        EXPECT_FALSE(outcome->told) << "told twice";
        outcome->told = true;
        outcome->failure = failure;
    }, handOver);
    EXPECT_FALSE(outcome->told) << "told from inside the call";
    EXPECT_TRUE(test::processEventsUntil([&] { return outcome->told; }));
    return *outcome;
}

TEST(DefaultApplicationLaunch, EveryWayTheOpenerFailsIsToldInOneSentence)
{
    const QString file = QStringLiteral("/work/app/logo.xyz");
    const struct {
        std::optional<QByteArray> script;
        QByteArray interpreter;
        std::optional<QString> failure;
    } cases[] = {
        {std::nullopt, "/bin/sh", QStringLiteral("Could not open logo.xyz: xdg-open is not installed.")},
        {"exit 0", "/bin/sh", std::nullopt},
        {"exit 2", "/bin/sh", QStringLiteral("Could not open logo.xyz: the file does not exist.")},
        {"exit 3", "/bin/sh", QStringLiteral("Could not open logo.xyz: no application is set up for this type of file.")},
        {"exit 4", "/bin/sh", QStringLiteral("Could not open logo.xyz: the desktop could not open it.")},
        {"exit 1", "/bin/sh", QStringLiteral("Could not open logo.xyz: xdg-open failed (exit status 1).")},
        {"kill -9 $$", "/bin/sh", QStringLiteral("Could not open logo.xyz: xdg-open stopped unexpectedly.")},
        {"exit 0", "/nonexistent/sh", QStringLiteral("Could not open logo.xyz: xdg-open could not be started.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script.value_or("<no opener>").toStdString() + " with " + c.interpreter.toStdString());
        EXPECT_EQ(open(file, openerFolder(c.script, c.interpreter)).failure, c.failure);
    }
}

TEST(DefaultApplicationLaunch, TheOpenerGetsThePathAloneAndAnOpenerStillRunningHasOpenedIt)
{
    // On a desktop xdg-open does not know, it runs the application itself: an opener
    // that is still running after the hand-over has found one. The stand-in waits for
    // its release, and gives up once its folder is gone or after 30 s, so that it never
    // outlives the test.
    const QString folder = test::makeTempFolder(QStringLiteral("opened"));
    const QString release = folder + QStringLiteral("/release");
    const QString arguments = folder + QStringLiteral("/arguments");
    const QString ended = folder + QStringLiteral("/ended");
    const QString bin = openerFolder(QStringLiteral("printf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n"
                                                    "i=0\n"
                                                    "while [ -d '%3' ] && [ ! -e '%2' ] && [ $i -lt 600 ]; do\n"
                                                    "    sleep 0.05; i=$((i + 1))\n"
                                                    "done\n: > '%4'\nexit 7")
                                         .arg(arguments, release, folder, ended)
                                         .toUtf8());
    const QString file = folder + QStringLiteral("/odd name.txt");
    EXPECT_EQ(open(file, QStringLiteral("/nowhere:") + bin, std::chrono::milliseconds(0)).failure, std::nullopt);
    ASSERT_TRUE(test::processEventsUntil([&] { return QFile::exists(arguments); }));
    EXPECT_EQ(test::readFile(arguments), (file + u'\n').toUtf8());
    // Its exit status later is the application's business.
    test::writeFile(release, "");
    EXPECT_TRUE(test::processEventsUntil([&] { return QFile::exists(ended); }));
}

} // namespace
} // namespace qm
