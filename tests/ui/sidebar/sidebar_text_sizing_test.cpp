/*
 * Checks how sidebar text gets its size and family: the size arithmetic, the values that widgets
 * inherit from their ancestors, and the fonts made from both together with the theme.
 * setSidebarFont() ties a widget to a font style, after which a changed environment value or a new
 * parent updates the font, and restyleSidebarText() applies theme changes to a whole widget tree.
 * Two tests use RebuildingView, which deletes its neighbour in the middle of such an update, to
 * check that the walk over the widgets survives it. The last test covers shrinking and cutting a
 * single line.
 */
#include "ui/theme_test_support.h"

#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_text_sizing.h"
#include "ui/kit/single_line_label.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace qm {
namespace {

// A font holds either a pixel size or a point size. Both are brought to pixels so that they can be
// compared, with 72 points to 96 pixels.
double pixels(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
}

TEST(SidebarTextSizing, EffectiveSizeScaledSizeAndLineSpacing)
{
    // The effective size s is base plus offset, held between 7 and 24. A design size is then
    // scaled by s / 11, but not below 0.86 * s. For the second row 9 * 11 / 11 = 9 is less than
    // 0.86 * 11 = 9.46, so 9.46 wins. For the third 24 + 4 is held at 24, and 10 * 24 / 11 =
    // 21.818.
    struct Case {
        double base, offset, design;
        double effective, scaled, lineSpacing;
    };
    const Case cases[] = {
        {11, 0, 11, 11, 11, 2},
        {11, 0, 9, 11, 9.46, 2},     // the lower bound of 0.86 × s wins
        {24, 4, 10, 24, 21.818, 5},  // held at 24
        {8, -3, 11, 7, 7, 2},        // raised to 7
        {11, 1, 11, 12, 12, 3},
        {15, 0, 11, 15, 15, 3},
        {16, 0, 11, 16, 16, 4},
        {20, 1, 11, 21, 21, 5},
    };
    for (const Case &c : cases) {
        const double s = SidebarTextSizing::effectiveSize(c.base, c.offset);
        EXPECT_DOUBLE_EQ(s, c.effective) << c.base << " " << c.offset;
        // The table holds rounded values, such as 21.818 for 240 / 11, so this check needs a
        // tolerance where the effective size does not.
        EXPECT_NEAR(SidebarTextSizing::scaledSize(c.design, s), c.scaled, 0.001) << c.base << " " << c.offset;
        EXPECT_EQ(SidebarTextSizing::lineSpacing(s), c.lineSpacing) << s;
    }
}

class SidebarFontsTest : public ::testing::Test {
protected:
    QString folder = test::makeTempFolder(QStringLiteral("fonts"));
    std::unique_ptr<ThemeManager> theme = test::makeThemeManager(test::themeEnvironment(folder));
};

TEST_F(SidebarFontsTest, EnvironmentValuesAreInheritedAndDefaultOutsideAnyRoot)
{
    // Three levels: the values are set on root and card and read at text, which has none of its
    // own.
    QWidget root;
    auto *card = new QWidget(&root);
    auto *text = new QWidget(card);
    const SidebarEnvironmentValues bare = SidebarEnvironment::values(text);
    EXPECT_EQ(bare.baseFontSize, 11);
    EXPECT_EQ(bare.moduleFontOffset, 0);
    EXPECT_FALSE(bare.monospaceScope);
    EXPECT_FALSE(bare.sectionHeaderMenu);

    SidebarEnvironment::setBaseFontSize(&root, 15);
    SidebarEnvironment::setModuleFontOffset(card, -2);
    SidebarEnvironment::setMonospaceScope(card, QuillmarshMonospaceScope::gitMetadata);
    const SidebarEnvironmentValues inside = SidebarEnvironment::values(text);
    EXPECT_EQ(inside.baseFontSize, 15);
    EXPECT_EQ(inside.moduleFontOffset, -2);
    EXPECT_EQ(inside.monospaceScope, QuillmarshMonospaceScope::gitMetadata);
    EXPECT_EQ(inside.effectiveTextSize(), 13);
    // Values pass downwards only: the scope set on the card must not show at its parent.
    EXPECT_FALSE(SidebarEnvironment::values(&root).monospaceScope);

    // An explicit none below a scope.
    SidebarEnvironment::setMonospaceScope(text, std::nullopt);
    // A stored "none" differs from no value at all. It stops the lookup here, where the card's git
    // scope would otherwise be inherited.
    EXPECT_FALSE(SidebarEnvironment::values(text).monospaceScope);
}

TEST_F(SidebarFontsTest, FontsFollowTheKindTheEnvironmentAndTheTheme)
{
    QWidget root;
    // 24 + 4 is held at 24, so a design size of 10 becomes 21.818 in the checks below.
    SidebarEnvironment::setBaseFontSize(&root, 24);
    SidebarEnvironment::setModuleFontOffset(&root, 4);
    // Display text takes the theme's fontSize ÷ 11 on top (15 by default).
    EXPECT_NEAR(pixels(sidebarFont(SidebarFontStyle::display(10), &root, *theme)), 21.818 * 15 / 11, 0.01);
    // Mono without a scope anywhere: the display family at the scaled size, no factor.
    const QFont plainMono = sidebarFont(SidebarFontStyle::mono(10), &root, *theme);
    EXPECT_NEAR(pixels(plainMono), 21.818, 0.01);
    EXPECT_EQ(plainMono.families().value(0), QStringLiteral("Inter"));
    // Fixed fonts keep their size.
    EXPECT_NEAR(pixels(sidebarFont(SidebarFontStyle::fixed(10, QFont::Medium), &root, *theme)), 10, 0.01);
    EXPECT_NEAR(pixels(sidebarFont(SidebarFontStyle::system(10), &root, *theme)), 21.818, 0.01);

    // A file-explorer scope with its switch on and no mono family: the monospace font.
    SidebarEnvironment::setMonospaceScope(&root, QuillmarshMonospaceScope::fileExplorer);
    // A mono style needs both the scope on the widget and the matching switch in the theme. With
    // either missing it falls back to the display family.
    theme->setUseMonospaceForFileExplorer(true);
    EXPECT_EQ(sidebarFont(SidebarFontStyle::mono(10), &root, *theme).families().value(0),
              QStringLiteral("JetBrains Mono"));
    theme->setUseMonospaceForFileExplorer(false);
    EXPECT_EQ(sidebarFont(SidebarFontStyle::mono(10), &root, *theme).families().value(0), QStringLiteral("Inter"));
    // The fixed mono font never switches to the monospace family.
    theme->setUseMonospaceForFileExplorer(true);
    EXPECT_EQ(sidebarFont(SidebarFontStyle::fixed(10), &root, *theme).families().value(0), QStringLiteral("Inter"));

    theme->setDisplayFontName(QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(sidebarFont(SidebarFontStyle::fixed(10), &root, *theme).families().value(0),
              QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(sidebarFont(SidebarFontStyle::system(10), &root, *theme).families().value(0), QStringLiteral("Inter"))
        << "the system font ignores the theme's families";
}

TEST_F(SidebarFontsTest, ASetFontFollowsItsEnvironmentItsParentAndARestyle)
{
    QWidget root;
    SidebarEnvironment::setBaseFontSize(&root, 11);
    auto *card = new QWidget(&root);
    auto *label = new QLabel(QStringLiteral("text"), card);
    auto *single = new SingleLineLabel(QStringLiteral("one line"), card);
    // Besides setting the font this makes the label follow its style from now on; the rest of the
    // test never calls it again.
    setSidebarFont(label, SidebarFontStyle::mono(11), *theme);
    setSidebarFont(single, SidebarFontStyle::mono(11, QFont::Bold), *theme);
    EXPECT_NEAR(pixels(label->font()), 11, 0.01);

    // Set on the parent card, not on the labels. Both must have changed when the call returns,
    // since no events are run before the checks: 11 + 2 = 13.
    SidebarEnvironment::setModuleFontOffset(card, 2);
    EXPECT_NEAR(pixels(label->font()), 13, 0.01);
    EXPECT_NEAR(pixels(single->textFont()), 13, 0.01);
    EXPECT_EQ(single->textFont().weight(), QFont::Bold);

    QWidget other;
    SidebarEnvironment::setBaseFontSize(&other, 20);
    // The card's offset of 2 is left behind with the old parent, so the size is 20 and not 22.
    // From here on the other widget owns the label.
    label->setParent(&other);
    EXPECT_NEAR(pixels(label->font()), 20, 0.01) << "a new parent means a new environment";

    theme->setDisplayFontName(QStringLiteral("DejaVu Serif"));
    // Goes through the widgets below root, so the single line is checked here; the label has moved
    // to another tree.
    restyleSidebarText(&root);
    EXPECT_EQ(single->textFont().families().value(0), QStringLiteral("DejaVu Serif"));
}

// A view that rebuilds the widget beside it when the text size (or its font) changes.
class RebuildingView : public QWidget {
public:
    using QWidget::QWidget;
    // Turns null once the neighbour is deleted, so a second event of the same type does not delete
    // it again.
    QPointer<QWidget> neighbour;
    QWidget *replacement = nullptr;
    // The event that sets off the rebuild. It defaults to the environment change, and one test
    // switches it to the font change.
    QEvent::Type rebuildOn = SidebarEnvironment::changeEventType();

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == rebuildOn && neighbour) {
            // Read before the delete, because the replacement needs the same parent and the
            // neighbour can no longer be asked for it.
            QWidget *parent = neighbour->parentWidget();
            // Takes the neighbour's children with it at once, while the caller may still be going
            // through the widgets of the same card.
            delete neighbour;
            replacement = new QLabel(QStringLiteral("rebuilt"), parent);
        }
        return QWidget::event(event);
    }
};

TEST_F(SidebarFontsTest, ATextSizeChangeThatRebuildsPartOfTheCardTellsOnlyWhatStillStands)
{
    QWidget card;
    // Created before its neighbour on purpose: Qt keeps children in order of creation, so this
    // view comes first in the card and can delete a widget whose turn is still to come.
    auto *rebuilding = new RebuildingView(&card);
    auto *neighbour = new QWidget(&card);
    auto *gone = new QLabel(QStringLiteral("gone"), neighbour);
    setSidebarFont(gone, SidebarFontStyle::mono(11), *theme);
    auto *staying = new QLabel(QStringLiteral("staying"), &card);
    setSidebarFont(staying, SidebarFontStyle::mono(11), *theme);
    // Set last, so that nothing during the setup can trigger the rebuild.
    rebuilding->neighbour = neighbour;

    SidebarEnvironment::setModuleFontOffset(&card, 2);
    EXPECT_FALSE(rebuilding->neighbour);
    ASSERT_TRUE(rebuilding->replacement);
    // The label behind the deleted widgets still gets its change, 11 + 2 = 13, so the walk must
    // not stop at the gap.
    EXPECT_NEAR(pixels(staying->font()), 13, 0.01);
}

TEST_F(SidebarFontsTest, ARestyleThatRebuildsPartOfTheCardRestylesOnlyWhatStillStands)
{
    QWidget card;
    auto *rebuilding = new RebuildingView(&card);
    rebuilding->rebuildOn = QEvent::FontChange;
    // The view needs a sidebar font of its own, or the restyle would not send it a FontChange
    // event. This call may send one too, which is harmless while there is no neighbour yet.
    setSidebarFont(rebuilding, SidebarFontStyle::display(11), *theme);
    auto *neighbour = new QWidget(&card);
    auto *gone = new QLabel(QStringLiteral("gone"), neighbour);
    setSidebarFont(gone, SidebarFontStyle::display(11), *theme);
    auto *staying = new QLabel(QStringLiteral("staying"), &card);
    setSidebarFont(staying, SidebarFontStyle::display(11), *theme);
    rebuilding->neighbour = neighbour;

    // A new family makes the restyled font differ from the old one, and that difference is what
    // raises the FontChange event.
    theme->setDisplayFontName(QStringLiteral("DejaVu Serif"));
    restyleSidebarText(&card);
    EXPECT_FALSE(rebuilding->neighbour);
    ASSERT_TRUE(rebuilding->replacement);
    EXPECT_EQ(staying->font().families().value(0), QStringLiteral("DejaVu Serif"));
}

TEST_F(SidebarFontsTest, AHeaderLineShrinksTo62PercentThenCutsWhereItsModeSays)
{
    SingleLineLabel line(QStringLiteral("/Users/dev/work/a-project-with-a-long-name/src/components/header"));
    line.setTextFont(sidebarFont(SidebarFontStyle::system(13), &line, *theme));
    applySidebarHeaderLine(&line, Qt::ElideMiddle);
    // Far too narrow for the path, so the text shrinks to its limit, 13 * 0.62 = about 8 px, and
    // is then cut as well.
    line.resize(120, 20);
    EXPECT_NEAR(pixels(line.displayedFont()) / pixels(line.textFont()), 0.62, 0.02);
    const QString shown = line.displayedText();
    const qsizetype ellipsis = shown.indexOf(QChar(0x2026));
    // indexOf() gives -1 for no ellipsis and 0 for one at the start. Both would mean that the text
    // was not cut in the middle.
    ASSERT_GT(ellipsis, 0);
    EXPECT_LT(ellipsis, shown.size() - 1) << "cut in the middle";
    EXPECT_EQ(line.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);

    // Replaces the earlier mode on the same label: the width is still 120, but the cut moves from
    // the middle to the end.
    applySidebarSingleLine(&line, 0.72);
    EXPECT_TRUE(line.displayedText().endsWith(QChar(0x2026)));
}

} // namespace
} // namespace qm
