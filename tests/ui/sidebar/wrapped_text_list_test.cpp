/*
 * Checks the sidebar's own line breaking, and a list widget of wrapped texts, against QTextLayout
 * as the reference. qtWrap lays a text out with Qt and gives line lengths and height; the first
 * test compares TextWrapMeasure with it over two fonts and many widths. The list tests add up the
 * same reference heights, with rounding, line gaps and item spacing, and compare the sum with the
 * height of the widget. They also check what the list draws and where it cuts.
 */
#include "ui/theme_test_support.h"

#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/text_wrap_measure.h"
#include "ui/kit/wrapped_text_list.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QTextLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace qm {
namespace {

QTextOption wrapAtWords()
{
    // Breaks between words, and inside a word only when the word alone is wider than the line.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The characters on each line, and the height, when QTextLayout wraps the text itself.
struct QtWrap {
    std::vector<int> lengths;
    double height = 0;
};
QtWrap qtWrap(const QString &text, const QFont &font, double width)
{
    QTextLayout layout(text, font);
    layout.setTextOption(wrapAtWords());
    layout.beginLayout();
    QtWrap wrap;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Setting the width is what fills the line, so length and height are read after it; the
        // next createLine goes on from where this line ended.
        line.setLineWidth(width);
        wrap.lengths.push_back(line.textLength());
        wrap.height += line.height();
    }
    layout.endLayout();
    return wrap;
}

QFont sidebarFont()
{
    QFont font;
    font.setPointSizeF(10);
    return font;
}

TEST(TextWrapMeasure, BreaksLinesWhereQtWouldAndLeavesWhatDoesNotAddUpToIt)
{
    const QString plain[] = {
        QStringLiteral("Shipping the sidebar's writable cards, then the History window's export."),
        QStringLiteral("- note 1412: what changed in this step, and why it matters for the next one"),
        QStringLiteral("Re-run the self-test; AVAYA Tower Wave (Type 7) yields 12,345.67 units."),
        QStringLiteral("  two leading spaces and three trailing   "),
        QStringLiteral("Прогон тестов и Ελληνικά κείμενα между English words"),
        QString(),
    };
    // What one measure has shaped serves the next of the same font only: each font,
    // measured in turn and again, still wraps as Qt does.
    QFont larger = sidebarFont();
    larger.setPointSizeF(13);
    larger.setWeight(QFont::Bold);
    // The first font comes back after the larger one, so pieces wrongly kept from the other font
    // would show as wrong breaks.
    for (const QFont &font : {sidebarFont(), larger, sidebarFont()}) {
        TextWrapMeasure measure(font);
        const std::vector<TextWrapMeasure::Pieces> measured =
            measure.measure(QStringList(std::begin(plain), std::end(plain)));
        for (size_t index = 0; index < std::size(plain); ++index) {
            ASSERT_TRUE(measured[index].has_value()) << plain[index].toStdString();
            // 41 widths, from 60 to 420 in steps of 9, move the breaks through the texts.
            for (double width = 60; width <= 420; width += 9) {
                const auto lengths = TextWrapMeasure::lineLengths(*measured[index], width);
                if (!lengths)
                    continue; // a word wider than the line: QTextLayout cuts it anywhere
                const QtWrap qt = qtWrap(plain[index], font, width);
                EXPECT_EQ(*lengths, qt.lengths)
                    << plain[index].toStdString() << " at " << width << " in " << font.key().toStdString();
                EXPECT_DOUBLE_EQ(double(lengths->size()) * measure.lineHeight(), qt.height);
            }
        }
    }
    TextWrapMeasure measure(sidebarFont());

    // A tab, a line break, right-to-left script, a combining mark and an emoji that takes two
    // UTF-16 units: measure gives an empty optional for each, and a caller has to wrap such a text
    // by other means.
    const QString left[] = {
        QStringLiteral("a\ttab"),
        QStringLiteral("two\nlines"),
        QStringLiteral("مرحبا بالعالم"),
        QStringLiteral("e\u0301 combining"),
        QStringLiteral("a party \U0001F389 here"),
    };
    for (const auto &pieces : measure.measure(QStringList(std::begin(left), std::end(left))))
        EXPECT_FALSE(pieces.has_value());
    // A word that is too wide is refused later than the texts above: measure accepts it, and
    // lineLengths gives nothing at 80, because the answer depends on the width.
    const auto longWord = measure.measure({QStringLiteral("see https://example.org/a/very/long/address/without/spaces")});
    ASSERT_TRUE(longWord[0].has_value());
    EXPECT_FALSE(TextWrapMeasure::lineLengths(*longWord[0], 80).has_value());
}

TEST(WrappedTextList, IsAsTallAsItsTextsWrappedByQtAndDrawsThem)
{
    const QString folder = test::makeTempFolder(QStringLiteral("wrapped"));
    const std::unique_ptr<ThemeManager> theme = test::makeThemeManager(test::themeEnvironment(folder));
    WrappedTextList list({SidebarFontStyle::display(10), ThemeColor{ThemeColorRole::text3, 1}, 4,
                          WrappedTextList::Marker{5, ThemeColor{ThemeColorRole::green, 1}, 5, 6}, std::nullopt},
                         *theme);
    const QStringList items = {
        QStringLiteral("A first item long enough to wrap onto a second line in a narrow card"),
        QStringLiteral("a\ttab and an emoji \U0001F389 that QTextLayout wraps itself, with a few words more"),
        QStringLiteral("see https://example.org/a/very/long/address/without/any/spaces/in/it"),
        QStringLiteral("short"),
    };
    list.setItems(items);
    for (int width : {120, 200, 320}) {
        double expected = 0;
        // Each text's lines stand the sidebar's line spacing apart.
        const double gap = sidebarLineSpacing(&list);
        for (const QString &item : items) {
            // The marker's 5 and 6 take 11 off the width left for text.
            const QtWrap wrap = qtWrap(item, list.font(), width - 11);
            // Each item is rounded up to whole pixels on its own before the spacing is added;
            // rounding the sum once could come out smaller. An item of three lines has two gaps.
            expected += std::ceil(wrap.height + gap * double(wrap.lengths.size() - 1));
        }
        expected += 4 * double(items.size() - 1);
        EXPECT_EQ(list.heightForWidth(width), int(std::ceil(expected))) << width;
    }

    // Short texts: as wide as the widest on one line.
    WrappedTextList shortTexts({SidebarFontStyle::display(10), ThemeColor{ThemeColorRole::text3, 1}, 0, std::nullopt,
                                std::nullopt},
                               *theme);
    shortTexts.setItems({QStringLiteral("one"), QStringLiteral("a wider one "), QStringLiteral("two")});
    // The space at the end of the widest text is left out of the width.
    EXPECT_NEAR(shortTexts.sizeHint().width(),
                QFontMetricsF(shortTexts.font()).horizontalAdvance(QStringLiteral("a wider one")) + 1, 1.0);

    list.resize(200, list.heightForWidth(200));
    QImage canvas(list.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    list.render(&canvas);
    EXPECT_EQ(list.shownItems(), items);
    // Something was drawn in the text's column of the last row.
    const int lastTop = list.height() - int(std::ceil(qtWrap(items.last(), list.font(), 189).height));
    bool inked = false;
    // Starting at 11 skips the marker's column, so a drawn marker alone cannot pass for text. The
    // canvas began transparent, so alpha above 0 is ink.
    for (int x = 11; x < 60 && !inked; ++x)
        for (int y = lastTop; y < list.height() && !inked; ++y)
            inked = qAlpha(canvas.pixel(x, y)) > 0;
    EXPECT_TRUE(inked);
}

TEST(WrappedTextList, ACutListWrapsTheTextsThatFitAndCutsOnlyTheOneWithTooManyLines)
{
    const QString folder = test::makeTempFolder(QStringLiteral("wrapped-cut"));
    const std::unique_ptr<ThemeManager> theme = test::makeThemeManager(test::themeEnvironment(folder));
    // The last argument limits an item to two lines. There is no marker, so the texts have the
    // full width.
    WrappedTextList list({SidebarFontStyle::mono(8), ThemeColor{ThemeColorRole::text3, 1}, 2, std::nullopt, 2}, *theme);
    const QStringList items = {
        QStringLiteral("vite"),
        QStringLiteral("node node_modules/.bin/vite --port 5173 --host 127.0.0.1"),
        QStringLiteral("python3 -m http.server 8000 --bind 127.0.0.1 --directory /home/dev/work/site/public/build"),
    };
    list.setItems(items);
    const int width = 180;
    // Guards the premise for the font in use: the second text must wrap and the third must need
    // more than two lines, or the checks below would prove nothing about cutting.
    ASSERT_GT(qtWrap(items[1], list.font(), width).lengths.size(), 1u);
    ASSERT_GT(qtWrap(items[2], list.font(), width).lengths.size(), 2u);

    list.resize(width, list.heightForWidth(width));
    // Read after the resize, because where a text is cut depends on the width.
    const QStringList shown = list.shownItems();
    ASSERT_EQ(shown.size(), items.size());
    EXPECT_EQ(shown[0], items[0]);
    EXPECT_EQ(shown[1], items[1]);
    EXPECT_TRUE(shown[2].endsWith(QChar(0x2026))) << shown[2].toStdString();
    // Each text as tall as Qt wraps what it shows.
    const double gap = sidebarLineSpacing(&list);
    double expected = 0;
    for (const QString &text : shown) {
        // Wraps the shown text, not the item, so the cut one counts with the lines it has left.
        const QtWrap wrap = qtWrap(text, list.font(), width);
        EXPECT_LE(wrap.lengths.size(), 2u) << text.toStdString();
        expected += std::ceil(wrap.height + gap * double(wrap.lengths.size() - 1));
    }
    expected += 2 * double(shown.size() - 1);
    EXPECT_EQ(list.height(), int(std::ceil(expected)));
}

} // namespace
} // namespace qm
