#include "app/display_opening.h"

#include <gtest/gtest.h>

#include <QtCore/QLoggingCategory>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

namespace qm {
namespace {

Q_LOGGING_CATEGORY(platformCategory, "qt.qpa.xcb")

QStringList g_seen;

void recordMessage(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    g_seen.append(QString::fromLatin1(context.category ? context.category : "-") + u' ' + message);
}

// What Qt says while a display that opens is being opened reaches the handler installed
// before, in its order, once the display is open; a connection that breaks meanwhile ends
// the start at once. A loss after the opening is left to the quit's own handling.
TEST(DisplayOpening, HoldsQtsMessagesUntilTheDisplayIsOpenAndEndsTheStartWhenItsConnectionBreaks)
{
    g_seen.clear();
    const QtMessageHandler earlier = qInstallMessageHandler(&recordMessage);
    {
        int ends = 0;
        DisplayOpening opening([&ends] { ++ends; });
        qWarning("first");
        qCWarning(platformCategory, "second");
        EXPECT_TRUE(g_seen.isEmpty()) << "handed on before the display was open";
        opening.finish();
        EXPECT_EQ(g_seen, (QStringList{"default first", "qt.qpa.xcb second"}));
        qWarning("The X11 connection broke (error %d). Did the X11 server die?", 1);
        EXPECT_EQ(ends, 0) << "after the opening, the display's loss is the quit's";
    }
    {
        int ends = 0;
        DisplayOpening opening([&ends] { ++ends; });
        qWarning("The X11 connection broke: %s (code %d)", "I/O error", 1);
        EXPECT_EQ(ends, 1);
    }
    qInstallMessageHandler(earlier);
}

// Logging rules that hide the default category's warnings hide them from the user, not
// from the opening: Qt's warning as the connection breaks ends the start all the same (Qt
// drops a hidden message before any handler sees it, and Xlib's exit() came next). What
// is held is handed on as the rules show it, and they hold as before once it is open.
TEST(DisplayOpening, EndsTheStartWhenItsConnectionBreaksWhateverTheLoggingRulesHide)
{
    g_seen.clear();
    const QtMessageHandler earlier = qInstallMessageHandler(&recordMessage);
    const char *rules[] = {"", "*.warning=false", "*=false", "default.warning=false", "default=false", "qt.qpa.*=false"};
    for (const char *rule : rules) {
        g_seen.clear();
        QLoggingCategory::setFilterRules(QString::fromLatin1(rule));
        const bool hidden = !QLoggingCategory::defaultCategory()->isWarningEnabled();
        {
            int ends = 0;
            DisplayOpening opening([&ends] { ++ends; });
            qWarning("held");
            opening.finish();
            qWarning("after");
            EXPECT_EQ(ends, 0) << rule;
        }
        EXPECT_EQ(g_seen, hidden ? QStringList() : QStringList({"default held", "default after"})) << rule;
        int ends = 0;
        DisplayOpening opening([&ends] { ++ends; });
        qWarning("The X11 connection broke: %s (code %d)", "I/O error", 1);
        EXPECT_EQ(ends, 1) << rule;
    }
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(earlier);
}

TEST(DisplayOpening, ItsLineNamesWhatQtReportedOrTheDisplay)
{
    EXPECT_EQ(DisplayOpening::failureLine({QStringLiteral("could not connect to display :7"),
                                           QStringLiteral("Could not load the Qt platform plugin \"xcb\"")},
                                          QStringLiteral(":7")),
              "Quillmarsh: cannot start: could not connect to display :7\n");
    EXPECT_EQ(DisplayOpening::failureLine({}, QStringLiteral(":7")), "Quillmarsh: cannot start: could not open display :7\n");
    EXPECT_EQ(DisplayOpening::failureLine({}, {}),
              "Quillmarsh: cannot start: could not open a display (DISPLAY is not set)\n");
}

} // namespace
} // namespace qm
