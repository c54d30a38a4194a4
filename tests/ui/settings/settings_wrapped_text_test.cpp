// The Settings window's wrapping texts keep what they measured per width: a new text,
// font or margin at a width already asked must be measured again, not answered from before.

#include "ui/settings/settings_line_limited_text.h"
#include "ui/settings/settings_text.h"

#include <QtGui/QFont>

#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace qm {
namespace {

const QString shortText = QStringLiteral("One line.");
const QString longText = QStringLiteral(
    "A text long enough to wrap onto several lines at a narrow width, and then onto some more of them.");
constexpr int width = 120;

QFont doubled(QFont font)
{
    font.setPointSizeF(font.pointSizeF() * 2);
    return font;
}

TEST(SettingsWrappedTextTest, LabelHeightIsMeasuredAgainAfterEachChange)
{
    SettingsLabel label(shortText, {}, true);
    const int oneLine = label.heightForWidth(width);
    // Each change, then the answer beside the label's own measure at that width.
    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"text", [&] { label.setText(longText); }},
        {"text set through the base", [&] { label.QLabel::setText(shortText); }},
        {"text back", [&] { label.setText(longText); }},
        {"font", [&] { label.setFont(doubled(label.font())); }},
        {"margins", [&] { label.setContentsMargins(0, 10, 0, 10); }},
    };
    for (const auto &[name, change] : changes) {
        change();
        EXPECT_EQ(label.heightForWidth(width), label.QLabel::heightForWidth(width)) << name;
    }
    EXPECT_GT(label.heightForWidth(width), oneLine);
}

TEST(SettingsWrappedTextTest, LineLimitedTextIsBrokenAgainAfterANewTextOrFont)
{
    SettingsLineLimitedText text(40);
    text.resize(width, 40);
    text.setFullText(shortText);
    const int oneLine = text.heightForWidth(width);
    EXPECT_EQ(text.displayedLines(), QStringList{shortText});

    text.setFullText(longText);
    const int wrapped = text.heightForWidth(width);
    const QStringList lines = text.displayedLines();
    EXPECT_GT(wrapped, oneLine);
    EXPECT_GT(lines.size(), 1);
    EXPECT_EQ(lines.join(QString()), longText);

    text.setFont(doubled(text.font()));
    EXPECT_GT(text.displayedLines().size(), lines.size());
    EXPECT_GT(text.heightForWidth(width), wrapped);
}

} // namespace
} // namespace qm
