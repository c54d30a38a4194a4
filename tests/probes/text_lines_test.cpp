/*
 * Checks that text is cut at ASCII and Unicode line breaks, with "\r\n" as a single one, and that
 * trimming leaves newlines alone.
 */
#include "probes/text_lines.h"

#include "support/probe_record_printers.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(TextLines, EveryKindOfLineBreakCutsOnce)
{
    const QString text = QStringLiteral("a\r\nb\rc\nd\ve\ff\u0085g\u2028h\u2029i");
    EXPECT_EQ(splitLines(text), (QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i"}));
    EXPECT_EQ(splitLines(u"\n\nx\r\n\r\ny\n"), (QStringList{"x", "y"}));
    // With empty parts kept, the final break yields one last empty line.
    EXPECT_EQ(splitLines(u"x\r\n\r\ny\n", Qt::KeepEmptyParts), (QStringList{"x", "", "y", ""}));
}

TEST(TextLines, TrimmingSpacesAndTabsKeepsOtherWhiteSpace)
{
    EXPECT_EQ(trimmedSpacesAndTabs(u" \t x y\t "), u"x y");
    EXPECT_EQ(trimmedSpacesAndTabs(u"\nx\n"), u"\nx\n");
}

} // namespace
} // namespace qm
