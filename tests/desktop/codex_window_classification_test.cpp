#include "desktop/codex/codex_window_classification.h"

#include "platform/json_accessible_element.h"
#include "support/test_files.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace CodexWindowClassifier;

// Small trees written as JSON objects.
QJsonArray rect(double x, double y, double width, double height)
{
    return {x, y, width, height};
}

QJsonObject element(const char *role, QJsonObject keys = {}, QJsonArray children = {})
{
    keys.insert(QStringLiteral("role"), QString::fromLatin1(role));
    if (!children.isEmpty())
        keys.insert(QStringLiteral("children"), children);
    return keys;
}

QJsonObject text(const QString &value, const QJsonArray &frame = {})
{
    QJsonObject keys{{QStringLiteral("value"), value}};
    if (!frame.isEmpty())
        keys.insert(QStringLiteral("frame"), frame);
    return element("AXStaticText", keys);
}

QJsonObject popup(const QString &title)
{
    return element("AXPopUpButton", {{QStringLiteral("title"), title}});
}

AccessibleElementPointer tree(const QJsonObject &root)
{
    return JsonAccessibleElement::parse(QJsonDocument(root).toJson());
}

// The Codex window fixture: its application, focused window and focused element.
struct CodexWindowFixture {
    AccessibleElementPointer application =
        JsonAccessibleElement::parse(test::readFile(test::fixturePath(QStringLiteral("codex/window.json"))));
    AccessibleElementPointer window = std::get<AccessibleElementPointer>(
        application->attribute(QStringLiteral("AXFocusedWindow")).value);
    AccessibleElementPointer focused = AccessibilityReaders::focusedElement(*application);
};

WindowClassification classificationOf(const QJsonObject &window, const std::optional<QPointF> &pointer = std::nullopt)
{
    const AccessibleElementPointer root = tree(window);
    return classify(*root, nullptr, pointer);
}

TEST(CodexWindowClassification, ReadsTheWholeCodexWindow)
{
    CodexWindowFixture fixture;
    WindowClassification expected;
    expected.staticTextCandidates = {QStringLiteral("Fix login form")};
    expected.chatTitle = QStringLiteral("Fix login form");
    expected.chatTitleSource = QStringLiteral("selected row");
    expected.projectName = QStringLiteral("myapp");
    expected.branch = QStringLiteral("feature/login");
    expected.model = QStringLiteral("gpt-5-codex");
    expected.reasoningEffort = QStringLiteral("High");
    expected.sandboxMode = QStringLiteral("Full access");
    expected.workMode = QStringLiteral("Work locally");
    expected.inputDraft = QStringLiteral("Please also cover the empty password case");
    EXPECT_EQ(classify(*fixture.window, fixture.focused.get(), std::nullopt), expected);
}

TEST(CodexWindowClassification, ThePointerRowBeatsTheSelectedRowWhenItIsNearEnough)
{
    CodexWindowFixture fixture;
    // On the "Add tests" row.
    const WindowClassification onRow = classify(*fixture.window, nullptr, QPointF(50, 168));
    EXPECT_EQ(onRow.chatTitle, QStringLiteral("Add tests"));
    EXPECT_EQ(onRow.chatTitleSource, QStringLiteral("pointer row"));
    EXPECT_EQ(onRow.staticTextCandidates, QStringList{QStringLiteral("Add tests")});
    EXPECT_EQ(onRow.projectName, QStringLiteral("myapp"));
    // On the "otherproj" heading: the nearest chat row is 31 points away, too far.
    const WindowClassification onHeading = classify(*fixture.window, nullptr, QPointF(50, 199));
    EXPECT_EQ(onHeading.chatTitleSource, QStringLiteral("selected row"));
    // Outside the sidebar.
    EXPECT_EQ(classify(*fixture.window, nullptr, QPointF(700, 168)).chatTitleSource, QStringLiteral("selected row"));
}

TEST(CodexWindowClassification, ARowTitledWithOneProjectShapedWordIsNoChatTitle)
{
    const QJsonObject window = element(
        "AXWindow", {{QStringLiteral("frame"), rect(0, 0, 1200, 800)}},
        {element("AXRow", {{QStringLiteral("selected"), true}, {QStringLiteral("frame"), rect(8, 120, 240, 28)}},
                 {text(QStringLiteral("refactor"), rect(24, 125, 120, 18))}),
         text(QStringLiteral("Tidy the parser"), rect(300, 16, 200, 22))});
    const WindowClassification result = classificationOf(window);
    EXPECT_EQ(result.chatTitle, QStringLiteral("Tidy the parser"));
    EXPECT_EQ(result.chatTitleSource, QStringLiteral("window header"));
    EXPECT_EQ(threadLookupTitleCandidates(result), QStringList{QStringLiteral("Tidy the parser")});
}

TEST(CodexWindowClassification, ThePlaceholderIsNoDraftAndTheFirstRealTextIs)
{
    const auto draftOf = [](std::initializer_list<const char *> values) {
        QJsonArray areas;
        for (const char *value : values)
            areas.append(element("AXTextArea", {{QStringLiteral("value"), QString::fromUtf8(value)}}));
        return classificationOf(element("AXWindow", {}, areas)).inputDraft;
    };
    EXPECT_EQ(draftOf({"Ask Codex anything…"}), std::nullopt);
    EXPECT_EQ(draftOf({"Ask for follow-up changes", "  "}), std::nullopt);
    EXPECT_EQ(draftOf({"Ask Codex anything…", "  Rename the flag \n"}), QStringLiteral("Rename the flag"));
    EXPECT_EQ(draftOf({"First", "Second"}), QStringLiteral("First"));
}

TEST(CodexWindowClassification, LooseTextsAreFilteredDeduplicatedAndCapped)
{
    QJsonArray texts;
    for (const char *noise : {"2h", "10:42 pm", "+120", "Codex", "CODEX", "Today", "3 files changed", "Settings"})
        texts.append(text(QString::fromUtf8(noise)));
    for (int i = 1; i <= 25; ++i) {
        texts.append(text(QStringLiteral("Step %1 of the plan").arg(i)));
        texts.append(text(QStringLiteral("Step %1 of the plan").arg(i)));
    }
    // A narrow window: no sidebar, no header.
    const WindowClassification result =
        classificationOf(element("AXWindow", {{QStringLiteral("frame"), rect(0, 0, 900, 700)}}, texts));
    QStringList expected;
    for (int i = 1; i <= 20; ++i)
        expected.append(QStringLiteral("Step %1 of the plan").arg(i));
    EXPECT_EQ(result.staticTextCandidates, expected);
    EXPECT_EQ(result.chatTitle, QStringLiteral("Step 1 of the plan"));
    EXPECT_EQ(result.chatTitleSource, QStringLiteral("static text"));
    EXPECT_EQ(result.projectName, std::nullopt);
    // A title from loose text never selects a thread.
    EXPECT_TRUE(threadLookupTitleCandidates(result).isEmpty());
}

TEST(CodexWindowClassification, AProjectAmongTheFirstLooseTextsLeavesTheCandidates)
{
    const WindowClassification result = classificationOf(
        element("AXWindow", {}, {text(QStringLiteral("Deploy notes")), text(QStringLiteral("webshop")),
                                 text(QStringLiteral("WEBSHOP")), text(QStringLiteral("Write the changelog"))}));
    EXPECT_EQ(result.projectName, QStringLiteral("webshop"));
    EXPECT_EQ(result.staticTextCandidates,
              (QStringList{QStringLiteral("Deploy notes"), QStringLiteral("Write the changelog")}));
    // With composer controls shown, loose texts name no project.
    const WindowClassification withControls = classificationOf(element(
        "AXWindow", {}, {text(QStringLiteral("webshop")), popup(QStringLiteral("Full access"))}));
    EXPECT_EQ(withControls.projectName, std::nullopt);
}

TEST(CodexWindowClassification, PopUpTitlesFillTheComposerFields)
{
    const WindowClassification six = classifyPopupTitles(
        {QStringLiteral("gpt-5-codex"), QStringLiteral("High"), QStringLiteral("Full access"),
         QStringLiteral("Work locally"), QStringLiteral("feature/login"), QStringLiteral("myapp")});
    EXPECT_EQ(six.model, QStringLiteral("gpt-5-codex"));
    EXPECT_EQ(six.reasoningEffort, QStringLiteral("High"));
    EXPECT_EQ(six.sandboxMode, QStringLiteral("Full access"));
    EXPECT_EQ(six.workMode, QStringLiteral("Work locally"));
    EXPECT_EQ(six.branch, QStringLiteral("feature/login"));
    EXPECT_EQ(six.projectName, QStringLiteral("myapp"));
    EXPECT_TRUE(six.staticTextCandidates.isEmpty());

    // Excluded titles and chrome never become the project; a second sandbox label is a leftover.
    const WindowClassification rest = classifyPopupTitles(
        {QStringLiteral("Settings"), QStringLiteral("Add files and more"), QStringLiteral("SETTINGS"),
         QStringLiteral(" "), QStringLiteral("Read only"), QStringLiteral("Full access")});
    EXPECT_EQ(rest.sandboxMode, QStringLiteral("Read only"));
    EXPECT_EQ(rest.projectName, QStringLiteral("Full access"));
}

TEST(CodexWindowClassification, PopUpsAreSearchedAroundTheComposerOnly)
{
    // Near the composer: its parent, then up to two more ancestors, two levels down each.
    const QJsonObject window = element(
        "AXWindow", {},
        {element("AXGroup", {}, {popup(QStringLiteral("o3")), popup(QStringLiteral("Low"))}),
         element("AXGroup", {},
                 {element("AXGroup", {}, {element("AXTextArea", {{QStringLiteral("value"), QString()}})}),
                  element("AXGroup", {}, {popup(QStringLiteral("gpt-5")), popup(QStringLiteral("gpt-5"))})})});
    const WindowClassification near = classificationOf(window);
    EXPECT_EQ(near.model, QStringLiteral("gpt-5"));
    EXPECT_EQ(near.reasoningEffort, std::nullopt);

    // Without a composer, every pop-up of the window counts.
    const WindowClassification far = classificationOf(
        element("AXWindow", {}, {element("AXGroup", {}, {popup(QStringLiteral("o3")), popup(QStringLiteral("Low"))})}));
    EXPECT_EQ(far.model, QStringLiteral("o3"));
    EXPECT_EQ(far.reasoningEffort, QStringLiteral("Low"));
}

TEST(CodexWindowClassification, TheWalkEndsAfterTwoThousandElements)
{
    const auto modelWithPopupAt = [](int position) {
        QJsonArray children;
        for (int i = 1; i < position; ++i)
            children.append(element("AXGroup"));
        children.append(popup(QStringLiteral("gpt-5")));
        return classificationOf(element("AXWindow", {}, children)).model;
    };
    // The window is the first element of the walk.
    EXPECT_EQ(modelWithPopupAt(1999), QStringLiteral("gpt-5"));
    EXPECT_EQ(modelWithPopupAt(2000), std::nullopt);
}

TEST(CodexWindowClassification, TheHeaderProjectIsTheButtonNearestAfterTheTitle)
{
    const QRectF window(0, 0, 1400, 900);
    const QList<LabeledElement> texts{{QStringLiteral("Fix login form"), QRectF(300, 16, 180, 22)},
                                      {QStringLiteral("Below the header"), QRectF(300, 80, 180, 22)}};
    const QList<LabeledElement> buttons{{QStringLiteral("api"), QRectF(700, 14, 60, 26)},
                                        {QStringLiteral("web"), QRectF(500, 14, 60, 26)},
                                        {QStringLiteral("left"), QRectF(270, 14, 20, 26)},
                                        {QStringLiteral("Fix login"), QRectF(490, 14, 60, 26)}};
    EXPECT_EQ(preferredMainWindowHeaderContext(window, texts, buttons),
              (MainWindowHeaderContext{QStringLiteral("Fix login form"), QStringLiteral("web")}));
    EXPECT_EQ(preferredMainWindowHeaderContext(QRectF(0, 0, 999, 900), texts, buttons), std::nullopt);
    EXPECT_EQ(preferredMainWindowHeaderContext(window, {}, {}), std::nullopt);
}

TEST(CodexWindowClassification, SidebarBoundaryIsHeldWithinItsLimits)
{
    EXPECT_DOUBLE_EQ(sidebarBoundaryX(QRectF(0, 0, 1000, 800)), 260);
    EXPECT_DOUBLE_EQ(sidebarBoundaryX(QRectF(100, 0, 2000, 800)), 380);
    EXPECT_DOUBLE_EQ(sidebarBoundaryX(QRectF(0, 0, 3000, 800)), 340);
    EXPECT_FALSE(isWide(QRectF(0, 0, 999.5, 800)));
    EXPECT_FALSE(isWide(std::nullopt));
}

} // namespace
} // namespace qm
