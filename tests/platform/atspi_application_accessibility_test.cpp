#include "platform/atspi_application_accessibility.h"

#include "support/event_loop_wait.h"
#include "support/fake_atspi_bus.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QCoreApplication>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace qm {
namespace {

using namespace AccessibilityReaders;

const QString object = QStringLiteral("/org/a11y/atspi/accessible/");

// Reads block until the fake answers from this thread's event loop: they run on a worker.
template <typename Read>
auto offThread(Read read)
{
    auto future = QtConcurrent::run(read);
    EXPECT_TRUE(test::processEventsUntil([&] { return future.isFinished(); }));
    return future.result();
}

// An application with two windows, the active one holding what the readers take apart.
class AtspiApplicationAccessibilityTest : public ::testing::Test {
protected:
    AtspiApplicationAccessibilityTest()
    {
        const auto add = [&](const QString &id, test::FakeAtspiObject o) { bus.objects.insert(object + id, o); };
        add(QStringLiteral("root"), {75, {}, QStringLiteral("codex"), std::nullopt, {object + u'1', object + u'2'}});
        add(QStringLiteral("1"), {23, {}, QStringLiteral("Other window"), QRect(0, 0, 100, 100), {}, object + QStringLiteral("root")});
        add(QStringLiteral("2"),
            {23, {1}, QStringLiteral("Codex"), QRect(100, 50, 2800, 1800),
             {object + u'3', object + u'4', object + u'5', object + u'6', object + u'7', object + u'8', object + u'9'},
             object + QStringLiteral("root")});
        add(QStringLiteral("3"), {29, {43}, QStringLiteral("Fix login form"), QRect(200, 100, 300, 40), {}, object + u'2'});
        add(QStringLiteral("4"), {61, {7, 12, 17}, QString(), QRect(200, 1600, 2000, 80), {}, object + u'2',
                                  QStringLiteral("Draft text")});
        add(QStringLiteral("5"), {43, {23, 42}, QStringLiteral("gpt-5"), QRect(200, 1700, 200, 40), {}, object + u'2'});
        add(QStringLiteral("6"), {29, {}, QString(), QRect(600, 100, 300, 40), {}, object + u'2', QStringLiteral("From text")});
        add(QStringLiteral("7"), {39, {}, QStringLiteral("No component"), std::nullopt, {}, object + u'2'});
        test::FakeAtspiObject hung;
        hung.hangs = true;
        add(QStringLiteral("8"), hung);
        // Object 9 is listed but gone.
    }

    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon could not start";
    }

    std::optional<AccessibilityApplication> lookUp(qint64 pid)
    {
        return offThread([&] { return accessibility.application(pid, QDeadlineTimer(10000)); });
    }

    AccessibleElementPointer root(int deadlineMs = 10000)
    {
        const auto application = lookUp(QCoreApplication::applicationPid());
        EXPECT_TRUE(application);
        return accessibility.applicationElement(*application, {QDeadlineTimer(deadlineMs), 77});
    }

    test::FakeAtspiBus bus;
    AtspiApplicationAccessibility accessibility{2, [this] { return bus.sessionBus(); }};
};

TEST_F(AtspiApplicationAccessibilityTest, TrustNeedsTheBusToAnswerAndSayItIsEnabled)
{
    EXPECT_TRUE(offThread([&] { return accessibility.isProcessTrusted(); }));
    bus.enabled = false;
    EXPECT_FALSE(offThread([&] { return accessibility.isProcessTrusted(); }));

    AtspiApplicationAccessibility noBus(1, [] { return QDBusConnection(QStringLiteral("no such connection")); });
    EXPECT_FALSE(offThread([&] { return noBus.isProcessTrusted(); }));
    EXPECT_EQ(offThread([&] { return noBus.application(1, QDeadlineTimer(1000)); }), std::nullopt);
}

TEST_F(AtspiApplicationAccessibilityTest, TheApplicationIsTheOneWhoseConnectionBelongsToTheProcess)
{
    const qint64 pid = QCoreApplication::applicationPid();
    EXPECT_EQ(lookUp(pid), (AccessibilityApplication{bus.applicationBus(), pid}));
    EXPECT_EQ(lookUp(pid), (AccessibilityApplication{bus.applicationBus(), pid})) << "again, from what it learnt";
    EXPECT_EQ(lookUp(pid + 100000), std::nullopt);
}

TEST_F(AtspiApplicationAccessibilityTest, ObjectsReadWithTheNamesTheClassificationAsksFor)
{
    const AccessibleElementPointer application = root();
    const auto result = offThread([&] {
        QStringList lines;
        const auto window = std::get<AccessibleElementPointer>(application->attribute(QStringLiteral("AXFocusedWindow")).value);
        lines << stringAttribute(QStringLiteral("AXTitle"), *window).value_or(QStringLiteral("-"));
        const QRectF f = frame(*window).value_or(QRectF());
        lines << QStringLiteral("%1,%2 %3x%4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height());
        lines << QString::number(window->windowNumber().value_or(0));
        for (const AccessibleElementPointer &child : children(*window)) {
            const AccessibilityValue role = child->attribute(QStringLiteral("AXRole"));
            lines << QStringLiteral("%1|%2|%3|%4|%5|%6")
                         .arg(role.error ? accessibilityErrorLabel(role.error) : std::get<QString>(role.value),
                              stringAttribute(QStringLiteral("AXValue"), *child).value_or(QStringLiteral("-")),
                              stringAttribute(QStringLiteral("AXTitle"), *child).value_or(QStringLiteral("-")),
                              boolAttribute(QStringLiteral("AXSelected"), *child).value_or(false) ? QStringLiteral("selected")
                                                                                                   : QStringLiteral("-"),
                              boolAttribute(QStringLiteral("AXFocused"), *child).value_or(false) ? QStringLiteral("focused")
                                                                                                  : QStringLiteral("-"),
                              frame(*child) ? QStringLiteral("frame") : accessibilityErrorLabel(child->attribute(QStringLiteral("AXSize")).error));
        }
        const auto label = children(*window).first();
        const auto parent = std::get<AccessibleElementPointer>(label->attribute(QStringLiteral("AXParent")).value);
        lines << stringAttribute(QStringLiteral("AXTitle"), *parent).value_or(QStringLiteral("-"));
        lines << accessibilityErrorLabel(application->attribute(QStringLiteral("AXParent")).error);
        lines << accessibilityErrorLabel(application->attribute(QStringLiteral("AXFocusedUIElement")).error);
        return lines;
    });
    EXPECT_EQ(result, (QStringList{
                          QStringLiteral("Codex"),
                          QStringLiteral("50,25 1400x900"), // screen pixels at two pixels per point
                          QStringLiteral("77"),
                          QStringLiteral("AXStaticText|Fix login form|Fix login form|-|-|frame"),
                          QStringLiteral("AXTextArea|Draft text||-|focused|frame"),
                          QStringLiteral("AXPopUpButton|gpt-5|gpt-5|selected|-|frame"),
                          QStringLiteral("AXStaticText|From text||-|-|frame"),
                          QStringLiteral("AXGroup|No component|No component|-|-|attribute_unsupported"),
                          QStringLiteral("cannot_complete|-|-|-|-|cannot_complete"),
                          QStringLiteral("invalid_ui_element|-|-|-|-|invalid_ui_element"),
                          QStringLiteral("Codex"),
                          QStringLiteral("no_value"),
                          QStringLiteral("no_value"),
                      }));
}

TEST_F(AtspiApplicationAccessibilityTest, AnObjectThatNeverAnswersCostsNoMoreThanTheReadsDeadline)
{
    bus.objects[object + u'2'].children = {object + u'8', object + u'3'};
    const AccessibleElementPointer application = root(300);
    const QList<int> errors = offThread([&] {
        const auto window = std::get<AccessibleElementPointer>(application->attribute(QStringLiteral("AXFocusedWindow")).value);
        QList<int> codes;
        for (const AccessibleElementPointer &child : children(*window))
            codes << child->attribute(QStringLiteral("AXRole")).error;
        return codes;
    });
    // The answering object after the hung one is not asked any more: the deadline has passed.
    EXPECT_EQ(errors, (QList<int>{AccessibilityError::cannotComplete, AccessibilityError::cannotComplete}));
}

TEST_F(AtspiApplicationAccessibilityTest, TheObservedApplicationsEventsAreItsNotificationsAndNameItsFocus)
{
    const auto application = lookUp(QCoreApplication::applicationPid());
    ASSERT_TRUE(application);
    ASSERT_EQ(accessibility.observe(*application), 0);
    // Registered without waiting for the answers.
    ASSERT_TRUE(test::processEventsUntil([&] { return bus.registrations.size() == 6; }));
    EXPECT_EQ(bus.registrations,
              (QStringList{QStringLiteral("+window:activate"), QStringLiteral("+window:create"),
                           QStringLiteral("+object:state-changed:focused"), QStringLiteral("+object:state-changed:selected"),
                           QStringLiteral("+object:selection-changed"), QStringLiteral("+object:children-changed")}));
    QSignalSpy notifications(&accessibility, &ApplicationAccessibility::notificationReceived);
    // A read through the accessibility connection comes back after every signal sent before it.
    const auto barrier = [&] {
        offThread([&] { return accessibility.applicationElement(*application, {QDeadlineTimer(5000), {}})->attribute(QStringLiteral("AXRole")).error; });
        test::processEventsFor(0);
    };

    const QString events = QStringLiteral("org.a11y.atspi.Event.Object");
    bus.emitEvent(object + u'4', events, QStringLiteral("StateChanged"), QStringLiteral("focused"), 1);
    bus.emitEvent(object + u'3', events, QStringLiteral("StateChanged"), QStringLiteral("showing"), 1);
    bus.emitEvent(object + u'3', events, QStringLiteral("ChildrenChanged"), QStringLiteral("add"), 0, false);
    barrier();
    EXPECT_EQ(notifications.size(), 1) << "neither another state nor another sender counts";
    const QString focused = offThread([&] {
        const AccessibleElementPointer element =
            focusedElement(*accessibility.applicationElement(*application, {QDeadlineTimer(5000), {}}));
        return element ? stringAttribute(QStringLiteral("AXValue"), *element).value_or(QString()) : QString();
    });
    EXPECT_EQ(focused, QStringLiteral("Draft text"));

    bus.emitEvent(object + u'2', QStringLiteral("org.a11y.atspi.Event.Window"), QStringLiteral("Activate"), QString(), 0);
    bus.emitEvent(object + u'5', events, QStringLiteral("StateChanged"), QStringLiteral("selected"), 1);
    bus.emitEvent(object + u'2', events, QStringLiteral("ChildrenChanged"), QStringLiteral("add"), 0);
    bus.emitEvent(object + u'2', events, QStringLiteral("SelectionChanged"), QString(), 0);
    barrier();
    EXPECT_EQ(notifications.size(), 5);

    accessibility.stopObserving();
    ASSERT_TRUE(test::processEventsUntil([&] { return bus.registrations.size() == 12; }));
    EXPECT_EQ(bus.registrations.last(), QStringLiteral("-object:children-changed"));
    bus.emitEvent(object + u'2', events, QStringLiteral("ChildrenChanged"), QStringLiteral("add"), 0);
    barrier();
    EXPECT_EQ(notifications.size(), 5);
}

} // namespace
} // namespace qm
