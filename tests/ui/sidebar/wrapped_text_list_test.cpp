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
    TextWrapMeasure measure(sidebarFont());
    const std::vector<TextWrapMeasure::Pieces> measured = measure.measure(QStringList(std::begin(plain), std::end(plain)));
    for (size_t index = 0; index < std::size(plain); ++index) {
        ASSERT_TRUE(measured[index].has_value()) << plain[index].toStdString();
        for (double width = 60; width <= 420; width += 9) {
            const auto lengths = TextWrapMeasure::lineLengths(*measured[index], width);
            if (!lengths)
                continue; // a word wider than the line: QTextLayout cuts it anywhere
            const QtWrap qt = qtWrap(plain[index], sidebarFont(), width);
            EXPECT_EQ(*lengths, qt.lengths) << plain[index].toStdString() << " at " << width;
            EXPECT_DOUBLE_EQ(double(lengths->size()) * measure.lineHeight(), qt.height);
        }
    }

    const QString left[] = {
        QStringLiteral("a\ttab"),
        QStringLiteral("two\nlines"),
        QStringLiteral("مرحبا بالعالم"),
        QStringLiteral("e\u0301 combining"),
        QStringLiteral("a party \U0001F389 here"),
    };
    for (const auto &pieces : measure.measure(QStringList(std::begin(left), std::end(left))))
        EXPECT_FALSE(pieces.has_value());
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
            const QtWrap wrap = qtWrap(item, list.font(), width - 11);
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
    for (int x = 11; x < 60 && !inked; ++x)
        for (int y = lastTop; y < list.height() && !inked; ++y)
            inked = qAlpha(canvas.pixel(x, y)) > 0;
    EXPECT_TRUE(inked);
}

} // namespace
} // namespace qm
