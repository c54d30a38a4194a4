#include "platform/accessible_element.h"
#include "platform/atspi_roles.h"
#include "platform/desktop_pointer.h"
#include "platform/json_accessible_element.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace AccessibilityReaders;

TEST(AccessibleElement, ReadersAnswerAbsentForErrorsAndOtherKinds)
{
    const AccessibleElementPointer root = JsonAccessibleElement::parse(R"({
        "role": "AXGroup", "value": 5, "title": "Run", "selected": true, "frame": [1, 2, 30, 40],
        "errors": {"AXFocused": -25204},
        "children": [
            {"role": "AXStaticText", "position": [5, 6]},
            {"role": "AXStaticText", "position": [5, 6], "size": [7, 8], "errors": {"AXChildren": -25202}}
        ]})");
    ASSERT_TRUE(root);
    EXPECT_EQ(stringAttribute(QStringLiteral("AXRole"), *root), QStringLiteral("AXGroup"));
    EXPECT_EQ(stringAttribute(QStringLiteral("AXTitle"), *root), QStringLiteral("Run"));
    // A number where a text is asked for, a text where a Boolean is.
    EXPECT_EQ(stringAttribute(QStringLiteral("AXValue"), *root), std::nullopt);
    EXPECT_EQ(boolAttribute(QStringLiteral("AXTitle"), *root), std::nullopt);
    EXPECT_EQ(boolAttribute(QStringLiteral("AXSelected"), *root), true);
    EXPECT_EQ(boolAttribute(QStringLiteral("AXFocused"), *root), std::nullopt);
    EXPECT_EQ(frame(*root), QRectF(1, 2, 30, 40));
    EXPECT_EQ(focusedElement(*root), nullptr);

    const QList<AccessibleElementPointer> kids = children(*root);
    ASSERT_EQ(kids.size(), 2);
    // Without a readable size there is no frame, whatever the position says.
    EXPECT_EQ(frame(*kids[0]), std::nullopt);
    EXPECT_EQ(frame(*kids[1]), QRectF(5, 6, 7, 8));
    EXPECT_TRUE(children(*kids[1]).isEmpty());
    const AccessibilityValue parent = kids[1]->attribute(QStringLiteral("AXParent"));
    ASSERT_TRUE(std::holds_alternative<AccessibleElementPointer>(parent.value));
    EXPECT_EQ(stringAttribute(QStringLiteral("AXTitle"), *std::get<AccessibleElementPointer>(parent.value)),
              QStringLiteral("Run"));
    EXPECT_EQ(root->attribute(QStringLiteral("AXParent")).error, AccessibilityError::noValue);
    EXPECT_EQ(JsonAccessibleElement::parse("[1]"), nullptr);
}

TEST(AccessibleElement, ErrorCodesHaveLabels)
{
    const std::pair<int, const char *> cases[] = {
        {0, "success"},
        {-25200, "failure"},
        {-25202, "invalid_ui_element"},
        {-25204, "cannot_complete"},
        {-25205, "attribute_unsupported"},
        {-25209, "notification_already_registered"},
        {-25211, "api_disabled"},
        {-25212, "no_value"},
        {-25214, "not_enough_precision"},
        {-25215, "unknown"},
        {-1, "unknown"},
    };
    for (const auto &[code, label] : cases)
        EXPECT_EQ(accessibilityErrorLabel(code), QString::fromLatin1(label)) << code;
}

TEST(AtspiRoles, MapRolesAndStatesOntoTheNamesTheClassificationReads)
{
    using namespace AtspiRoles;
    const quint64 editableMultiLine = (1ULL << editable) | (1ULL << multiLine);
    const struct {
        quint32 role;
        quint64 states;
        const char *axRole;
    } cases[] = {
        {label, 0, "AXStaticText"},
        {staticText, 0, "AXStaticText"},
        {text, 0, "AXStaticText"},
        {text, editableMultiLine | (1ULL << readOnly), "AXStaticText"},
        {text, editableMultiLine, "AXTextArea"},
        {text, 1ULL << editable, "AXTextField"},
        {entry, 0, "AXTextArea"},
        {pushButton, 0, "AXButton"},
        {toggleButton, 0, "AXButton"},
        {pushButton, 1ULL << hasPopup, "AXPopUpButton"},
        {comboBox, 0, "AXPopUpButton"},
        {pushButtonMenu, 0, "AXPopUpButton"},
        {tableRow, 0, "AXRow"},
        {listItem, 1ULL << selected, "AXRow"},
        {treeItem, 0, "AXRow"},
        {panel, 0, "AXGroup"},
        {section, 0, "AXGroup"},
        {grouping, 0, "AXGroup"},
        {filler, 0, "AXGroup"},
        {AtspiRoles::frame, 1ULL << active, "AXWindow"},
        {application, 0, "AXApplication"},
        {27 /* image */, 0, "AXUnknown"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(axRole(c.role, c.states), QString::fromLatin1(c.axRole)) << c.role << ' ' << c.states;
    // GetState's two words: the high one holds states 32 and up.
    EXPECT_TRUE(hasState(stateSet(0, 1U << (hasPopup - 32)), hasPopup));
    EXPECT_TRUE(hasState(stateSet(1U << focused, 0), focused));
}

TEST(DesktopPointer, ScaleComesFromXftDpi)
{
    const std::pair<const char *, double> cases[] = {
        {"Xft.dpi:\t192\nXft.antialias:\t1\n", 2.0},
        {"Xcursor.size: 24\nXft.dpi: 144\n", 1.5},
        {"Xft.antialias:\t1\n", 1.0},
        {"Xft.dpi:\tlots\n", 1.0},
        {"Xft.dpi: 0\n", 1.0},
        {"", 1.0},
    };
    for (const auto &[resources, scale] : cases)
        EXPECT_DOUBLE_EQ(pixelsPerPointFromResources(QByteArrayView(resources)), scale) << resources;
}

} // namespace
} // namespace qm
