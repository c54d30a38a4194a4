// The record a replacement leaves on disk is read like any other input: what it says
// comes back as written, and a value out of range or of the wrong kind makes no record.

#include "history/focus_history_repair_record.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Handed to every fromJson call below as the start an aside name must have. The bare prefix, a
// name without it and a name that goes on into other folders are all refused, so a record cannot
// point a start at a file elsewhere.
const QString prefix = QStringLiteral("focus-history.unreadable-");

// A round trip through toJson comes first, then literal texts: one in an earlier version's form,
// which must still be read, and a list that must each give no record at all rather than a partly
// filled one.
TEST(FocusHistoryRepairRecord, ReadsBackWhatItWroteAndNothingOutOfRange)
{
    FocusHistoryRepairRecord written;
    written.asideName = QStringLiteral("focus-history.unreadable-20261215T120000Z.sqlite");
    // The largest unsigned 64-bit value and 2^53 + 1. A double would round the second to
    // 9007199254740992, so stamps are held as decimal strings; the list below shows plain numbers
    // refused.
    written.damaged = FocusHistoryRepairRecord::FileStamp{18446744073709551615ull, 9007199254740993ull, 4096};
    written.log = FocusHistoryRepairRecord::FileStamp{2049, 12, 8272};
    written.carry = FocusHistoryRepairRecord::FileStamp{2049, 13, 8192};
    written.carriesRows = true;
    written.readRows = 9007199254740993;
    written.readEveryRow = true;
    written.removalsUnreadBefore = 1797000000.123456;
    const std::optional<FocusHistoryRepairRecord> read = FocusHistoryRepairRecord::fromJson(written.toJson(), prefix);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->asideName, written.asideName);
    EXPECT_EQ(read->damaged, written.damaged) << "every bit of a 64-bit device and inode";
    EXPECT_EQ(read->log, written.log);
    // Never set above, so it has to come back absent, not as a stamp of zeros.
    EXPECT_EQ(read->logIndex, std::nullopt);
    EXPECT_EQ(read->carry, written.carry);
    EXPECT_TRUE(read->carriesRows);
    EXPECT_EQ(read->readRows, written.readRows);
    EXPECT_TRUE(read->readEveryRow);
    EXPECT_EQ(read->removalsUnreadBefore, written.removalsUnreadBefore) << "to the last bit of the moment";

    // Without a "damaged" stamp the record counts as an earlier version's. Its count fits no
    // 64-bit integer, yet the record is kept and taken as carrying rows.
    const std::optional<FocusHistoryRepairRecord> earlier = FocusHistoryRepairRecord::fromJson(
        R"({"aside":"focus-history.unreadable-20250101T000000Z.sqlite","carriedSpans":-7e300})", prefix);
    ASSERT_TRUE(earlier);
    EXPECT_TRUE(earlier->isFromEarlierVersion());
    EXPECT_TRUE(earlier->carriesRows);
    EXPECT_FALSE(earlier->readEveryRow) << "not known";

    // From the seventh text on the aside name is good, so the refusal comes from what follows it.
    // The limits are tried one past the end: size 9223372036854775808 is 2^63, inode
    // 18446744073709551616 is 2^64. A "carry" without "damaged" is refused too.
    const char *const unusable[] = {
        "",
        "[]",
        R"({"aside":"elsewhere.sqlite"})",
        R"({"aside":"focus-history.unreadable-"})",
        R"({"aside":"focus-history.unreadable-x/../../etc/passwd"})",
        R"({"aside":7})",
        R"({"aside":"focus-history.unreadable-x.sqlite","damaged":{"device":"1","inode":"2","size":"-1"}})",
        R"({"aside":"focus-history.unreadable-x.sqlite","damaged":{"device":"1","inode":"2","size":"9223372036854775808"}})",
        R"({"aside":"focus-history.unreadable-x.sqlite","damaged":{"device":"1","inode":"18446744073709551616","size":"1"}})",
        R"({"aside":"focus-history.unreadable-x.sqlite","damaged":{"device":1,"inode":2,"size":3}})",
        R"({"aside":"focus-history.unreadable-x.sqlite","damaged":{"device":"1","inode":"2"}})",
        R"({"aside":"focus-history.unreadable-x.sqlite","damaged":{"device":"1","inode":"2","size":"1"},"carry":"x"})",
        R"({"aside":"focus-history.unreadable-x.sqlite","carry":{"device":"1","inode":"2","size":"1"}})",
        R"({"aside":"focus-history.unreadable-x.sqlite","damaged":{"device":"1","inode":"2","size":"1"},"readRows":"-3"})",
        R"({"aside":"focus-history.unreadable-x.sqlite","damaged":{"device":"1","inode":"2","size":"1"},"readRows":3})",
        R"({"aside":"focus-history.unreadable-x.sqlite","damaged":{"device":"1","inode":"2","size":"1"},"removalsUnreadBefore":"1"})",
        R"({"aside":"focus-history.unreadable-x.sqlite","damaged":{"device":"1","inode":"2","size":"1"},"readEveryRow":1})",
    };
    for (const char *text : unusable) {
        SCOPED_TRACE(text);
        EXPECT_EQ(FocusHistoryRepairRecord::fromJson(QByteArray(text), prefix).has_value(), false);
    }
}

// The device number is not stable across boots; the inode and the size are what names a file.
TEST(FocusHistoryRepairRecord, AStampNamesAFileByItsInodeAndSize)
{
    using Stamp = FocusHistoryRepairRecord::FileStamp;
    // The members are device, inode and size, in that order; each stamp compared below differs
    // from this one in a single member.
    const Stamp stamp{2049, 12, 8192};
    EXPECT_TRUE(stamp.isSameFileAs(Stamp{64771, 12, 8192})) << "another device number after a reboot";
    EXPECT_FALSE(stamp.isSameFileAs(Stamp{2049, 13, 8192}));
    EXPECT_FALSE(stamp.isSameFileAs(Stamp{2049, 12, 8193}));
    // An absent stamp matches nothing, so an optional can be passed without a test first.
    EXPECT_FALSE(stamp.isSameFileAs(std::nullopt));
}

} // namespace
} // namespace qm
