#include "app/display_loss_shutdown.h"

#include <gtest/gtest.h>

#include <QtCore/QLoggingCategory>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <atomic>
#include <thread>

namespace qm {
namespace {

// Qt's xcb platform, as the X server goes away: one of these, then exit().
void warnAsQtDoesWhenTheServerDies()
{
    qWarning("The X11 connection broke (error %d). Did the X11 server die?", 1);
}

void warnAsXlibDoesWhenTheServerDies()
{
    qWarning("The X11 connection broke: %s (code %d)", "I/O error", 1);
}

TEST(DisplayLossShutdown, RunsTheQuitStepsOnceAtQtsWarningOnTheMainThreadThenEndsTheProcess)
{
    QStringList log;
    DisplayLossShutdown shutdown([&log] { log.append(QStringLiteral("steps")); },
                                 [&log] { log.append(QStringLiteral("end")); });
    qWarning("Some other warning");
    std::thread(warnAsQtDoesWhenTheServerDies).join();
    EXPECT_TRUE(log.isEmpty()) << "another thread's warning, or another warning";

    warnAsQtDoesWhenTheServerDies();
    EXPECT_EQ(log, QStringList({"steps", "end"}));
    // The I/O error of a second connection follows the first warning now and then.
    warnAsXlibDoesWhenTheServerDies();
    EXPECT_EQ(log, QStringList({"steps", "end"}));
}

TEST(DisplayLossShutdown, XlibsWarningAloneRunsThem)
{
    int runs = 0;
    DisplayLossShutdown shutdown([&runs] { ++runs; }, [] {});
    warnAsXlibDoesWhenTheServerDies();
    EXPECT_EQ(runs, 1);
}

// Logging rules that hide Qt's warnings hide them from the user, not from the quit: the
// steps run at the first warning, before Qt's exit() could begin. Once the shutdown goes,
// the rules hold again as they were.
TEST(DisplayLossShutdown, TheWarningRunsTheStepsWhateverTheLoggingRulesHide)
{
    static QStringList seen;
    const QtMessageHandler earlier = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { seen.append(message); });
    const char *rules[] = {"", "*.warning=false", "*=false", "default.warning=false", "default=false"};
    for (const char *rule : rules) {
        seen.clear();
        QLoggingCategory::setFilterRules(QString::fromLatin1(rule));
        const bool hidden = !QLoggingCategory::defaultCategory()->isWarningEnabled();
        int runs = 0;
        {
            DisplayLossShutdown shutdown([&runs] { ++runs; }, [] {});
            qWarning("While armed");
            warnAsQtDoesWhenTheServerDies();
        }
        EXPECT_EQ(runs, 1) << rule;
        qWarning("After it");
        const QStringList shown = hidden ? QStringList()
                                         : QStringList({"While armed",
                                                        "The X11 connection broke (error 1). Did the X11 server die?",
                                                        "After it"});
        EXPECT_EQ(seen, shown) << rule;
    }
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(earlier);
}

// A filter installed before (the application's or a library's) whose rules change as it
// runs: it hides the debug messages of one category once they are unwanted, where Qt's own
// rules show them, so that its decision is told apart from Qt's.
std::atomic<bool> g_debugUnwanted{false};
QLoggingCategory::CategoryFilter g_qtFilter = nullptr;

void hideDebugOnceUnwanted(QLoggingCategory *category)
{
    g_qtFilter(category);
    if (qstrcmp(category->categoryName(), "qm.test.unwanted") == 0 && g_debugUnwanted.load())
        category->setEnabled(QtDebugMsg, false);
}

// Installing a filter runs it over every category at once: the filter before must decide
// there too, with the rules it has by now, and for the categories made while armed.
TEST(DisplayLossShutdown, EveryCategoryKeepsTheRulesOfTheFilterBefore)
{
    // Known before ours runs over every category as it is installed.
    g_qtFilter = QLoggingCategory::installFilter(nullptr);
    QLoggingCategory::installFilter(&hideDebugOnceUnwanted);
    const QLoggingCategory category("qm.test.unwanted");
    ASSERT_TRUE(category.isDebugEnabled());
    g_debugUnwanted = true;
    {
        DisplayLossShutdown shutdown([] {}, [] {});
        EXPECT_FALSE(category.isDebugEnabled()) << "the earlier filter's rule was missed";
        const QLoggingCategory madeWhileArmed("qm.test.unwanted");
        EXPECT_FALSE(madeWhileArmed.isDebugEnabled());
    }
    EXPECT_FALSE(category.isDebugEnabled());
    g_debugUnwanted = false;
    QLoggingCategory::installFilter(g_qtFilter);
}

TEST(DisplayLossShutdown, NothingRunsAfterTheNormalQuitAndMessagesStillReachTheEarlierHandler)
{
    static QStringList seen;
    seen.clear();
    const QtMessageHandler earlier = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { seen.append(message); });
    int runs = 0;
    {
        DisplayLossShutdown shutdown([&runs] { ++runs; }, [] {});
        qWarning("While armed");
        shutdown.disarm();
        warnAsQtDoesWhenTheServerDies();
    }
    qWarning("After it");
    qInstallMessageHandler(earlier);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(seen, QStringList({"While armed", "The X11 connection broke (error 1). Did the X11 server die?",
                                 "After it"}));
}

} // namespace
} // namespace qm
