/*
 * Checks the optional focus log: the environment variable that switches it on, the form of its
 * lines, and what happens when its folder cannot be made. The tests set QUILLMARSH_FOCUS_TRACE for
 * a scope, append messages and then look at the files under the test home.
 */
#include "probes/focus_trace.h"

#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

namespace qm {
namespace {

QString debugFolder()
{
    return test::testHome() + QStringLiteral("/.quillmarsh/debug");
}

TEST(FocusTrace, WritesOnlyWhenTheSwitchIsOn)
{
    struct Case {
        std::optional<QByteArray> value;
        bool on;
    };
    // The value is compared without surrounding white space and without case, so " Yes \n" counts
    // as on. "2" stays off, so it is not enough to be a number other than zero.
    const Case cases[] = {
        {std::nullopt, false}, {"", false},     {"2", false},   {"0", false},  {"off", false}, {"no", false},
        {" Yes \n", true},     {"1", true},     {"TRUE", true}, {"on", true},
    };
    for (const Case &c : cases) {
        // Each case starts without the folder; otherwise a log left by an earlier case could pass
        // for one written now.
        QDir(test::testHome() + QStringLiteral("/.quillmarsh")).removeRecursively();
        const test::ScopedEnvironmentVariable trace("QUILLMARSH_FOCUS_TRACE", c.value);
        const std::string label = c.value.value_or("<unset>").toStdString();
        EXPECT_EQ(FocusTrace::focusTraceEnabled(), c.on) << label;
        FocusTrace::appendFocusTrace(QStringLiteral("poll skip reason=unchanged"));
        EXPECT_EQ(QFileInfo::exists(FocusTrace::focusTracePath()), c.on) << label;
        // Off must not even leave a folder behind.
        EXPECT_EQ(QFileInfo::exists(debugFolder()), c.on) << label;
    }
}

TEST(FocusTrace, AppendsTimestampedLinesInCallOrder)
{
    const test::ScopedEnvironmentVariable trace("QUILLMARSH_FOCUS_TRACE", QByteArray("1"));
    ASSERT_EQ(FocusTrace::focusTracePath().toStdString(), (debugFolder() + QStringLiteral("/focus-trace.log")).toStdString());
    // The "%1" must arrive unchanged, which shows that the message is not treated as a format
    // string.
    FocusTrace::appendFocusTrace(QStringLiteral("poll result pane=%1"));
    FocusTrace::appendFocusTrace(QStringLiteral("hook result\nsecond line é"));

    const QString text = QString::fromUtf8(test::readFile(FocusTrace::focusTracePath()));
    // The pattern covers the whole text, so the log must hold these two records alone. A line
    // break inside a message is written as it is, and the line after it carries no time of its
    // own.
    static const QRegularExpression expected(QStringLiteral(
        R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z poll result pane=%1\n\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z hook result\nsecond line é\n$)"));
    EXPECT_TRUE(expected.match(text).hasMatch()) << text.toStdString();
}

TEST(FocusTrace, AnUncreatableLogFolderMakesAppendsSilentNoOps)
{
    const test::ScopedEnvironmentVariable trace("QUILLMARSH_FOCUS_TRACE", QByteArray("on"));
    // A plain file occupies the folder's path, so creating the folder must fail. The file has to
    // survive both calls unaltered.
    test::writeFile(debugFolder(), "a file where the folder should be");
    FocusTrace::appendFocusTrace(QStringLiteral("lost"));
    FocusTrace::appendFocusTrace(QStringLiteral("lost too"));
    EXPECT_TRUE(QFileInfo(debugFolder()).isFile());
    EXPECT_EQ(test::readFile(debugFolder()).toStdString(), "a file where the folder should be");
}

} // namespace
} // namespace qm
