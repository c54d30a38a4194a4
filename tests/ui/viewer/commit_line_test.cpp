/*
 * Takes single lines of a git log graph apart into hash, date and message, and turns change counts
 * into short coloured labels. The three parsers run separately on a line, so one without a usable
 * hash can still give a date. In this table a message comes out just where a hash, a date and a
 * space follow one another.
 */
#include "ui/viewer/commit_line.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(CommitLine, HashDateAndMessageAreReadIndependently)
{
    // An empty message differs from a missing one: the space after the date makes it empty, and
    // without that space there is none. Six digits or capitals are no hash, so the search goes on
    // and finds deadbeef1 later in the line.
    const struct {
        const char *line;
        std::optional<QString> hash;
        std::optional<QString> date;
        std::optional<QString> message;
    } cases[] = {
        {"* 3f2a9c1 2025-03-14 Fix parser (HEAD -> main)", QStringLiteral("3f2a9c1"), QStringLiteral("2025-03-14"),
         QStringLiteral("Fix parser (HEAD -> main)")},
        {"| * 3f2a9c1 2025-03-14", QStringLiteral("3f2a9c1"), QStringLiteral("2025-03-14"), std::nullopt},
        {"* 3f2a9c1 2025-03-14 ", QStringLiteral("3f2a9c1"), QStringLiteral("2025-03-14"), QString()},
        {"|/ ", std::nullopt, std::nullopt, std::nullopt},
        {"* 3f2a9c 2025-03-14 Six digits", std::nullopt, QStringLiteral("2025-03-14"), std::nullopt},
        {"* 3F2A9C1 2025-03-14 Upper case deadbeef1", QStringLiteral("deadbeef1"), QStringLiteral("2025-03-14"),
         std::nullopt},
        {"* abcdef0123 notadate", QStringLiteral("abcdef0123"), std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        const QString line = QString::fromUtf8(c.line);
        EXPECT_EQ(parseHash(line), c.hash) << c.line;
        EXPECT_EQ(parseDate(line), c.date) << c.line;
        EXPECT_EQ(parseMessage(line), c.message) << c.line;
    }
}

TEST(CommitLine, StatTextsOnlyForCountsOfOneOrMore)
{
    auto texts = [](qint64 files, qint64 insertions, qint64 deletions) {
        QStringList result;
        for (const CommitStatText &text : commitStatTexts({QString(), files, insertions, deletions}))
            result.append(text.text);
        return result;
    };
    EXPECT_EQ(texts(1, 0, 4), QStringList({QStringLiteral("1 file"), QStringLiteral("-4")}));
    EXPECT_EQ(texts(3, 10, 2), QStringList({QStringLiteral("3 files"), QStringLiteral("+10"), QStringLiteral("-2")}));
    EXPECT_TRUE(texts(0, 0, 0).isEmpty());
    // The labels come in the order files, insertions, deletions, so the coloured counts are at 1
    // and 2.
    const QList<CommitStatText> colored = commitStatTexts({QString(), 2, 5, 1});
    EXPECT_EQ(colored[1].color.role, ThemeColorRole::green);
    EXPECT_EQ(colored[2].color.role, ThemeColorRole::red);
}

} // namespace
} // namespace qm
