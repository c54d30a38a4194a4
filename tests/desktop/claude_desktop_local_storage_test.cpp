/*
 * Checks how raw bytes of Claude Desktop's local storage become hints about its sessions. Bytes
 * are decoded to text, the text is scanned for session IDs and selected folders, and the scans of
 * several files are merged by file time. A looser search finds folder paths whose JSON is damaged,
 * and a path that was cut short is completed from the folders on disk.
 */
#include "desktop/claudedesktop/active_local_storage_hints.h"
#include "desktop/claudedesktop/claude_desktop_local_storage_scan.h"

#include "support/test_files.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The unit of replacement is the byte, not the bad sequence: the four bytes beyond U+10FFFF give
// four replacement characters. Valid text around them survives, NULs included.
TEST(ClaudeDesktopLocalStorageScan, DecodesTextAndReplacesEveryOtherByte)
{
    const QString r(QChar::ReplacementCharacter);
    struct Case {
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80")},
        {QByteArray("a\0b", 3), QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
        {"\xff\xfe/x", r + r + "/x"},
        {"\xc3", r},                  // cut short
        {"\xc0\xaf", r + r},          // overlong
        {"\xed\xa0\x80", r + r + r}, // a surrogate
        {"\xf4\x90\x80\x80", r + r + r + r}, // beyond U+10FFFF
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeLocalStorageText(c.bytes), c.text) << c.bytes.toHex().constData();
}

TEST(ClaudeDesktopLocalStorageScan, FindsMentionedCurrentAndCliSessions)
{
    // The ID after "cc-session-cli-id-" counts both as a CLI session and as a mentioned one.
    // Spaces around the colon are accepted, "notlocal_no" is not, since the ID has to start a
    // word, and the lists keep the order of appearance.
    const auto scan = scanClaudeDesktopLocalStorage(
        u"cc-session-cli-id-local_x {\"currentSessionId\" : \"local_cur\"} see local_plain, notlocal_no");
    EXPECT_EQ(scan.cliSessionIDs, QStringList{"local_x"});
    EXPECT_EQ(scan.currentSessionIDs, QStringList{"local_cur"});
    EXPECT_EQ(scan.localSessionIDs, (QStringList{"local_x", "local_cur", "local_plain"}));
}

TEST(ClaudeDesktopLocalStorageScan, SelectedFoldersAreUnescapedAndStandardised)
{
    // In the raw string "\/" stays two characters, as JSON may write a slash. Unescaping gives
    // "/work/app/./web/", and cleaning drops the "." and the last slash.
    const auto scan = scanClaudeDesktopLocalStorage(uR"({"selectedFolder":"\/work\/app\/.\/web\/"})");
    EXPECT_EQ(scan.selectedFolders, QStringList{"/work/app/web"});
}

TEST(ClaudeDesktopLocalStorageScan, LoosePathsStartAtTheEarliestRootAndEndAtAQuoteOrControl)
{
    const QString home = QDir::homePath();
    struct Case {
        QString text;
        QStringList paths;
    };
    // Only 220 characters after the marker are searched. After 219 of filler just the slash of
    // "/tmp" fits, so no root is seen. After 200 there is room for 20: "/tmp/cut" takes 8 and 12
    // of the y's follow. A path found twice is listed once.
    const Case cases[] = {
        {"selectedFold\x01\x02/private/var/folders/x\"then /Users/me", {"/private/var/folders/x"}},
        {"selectedFold: /tmp/a\nselectedFold: /tmp/a\x03 selectedFold=/var/b", {"/tmp/a", "/var/b"}},
        {"selectedFold" + home + "/proj\x05", {home + "/proj"}},
        {"selectedFold /home/me/site" + QString(QChar::ReplacementCharacter) + "junk", {"/home/me/site"}},
        // The root must begin within 220 characters of the marker.
        {"selectedFold" + QString(219, u'x') + "/tmp/late", {}},
        {"selectedFold" + QString(200, u'x') + "/tmp/cut" + QString(40, u'y'), {"/tmp/cut" + QString(12, u'y')}},
        {"no marker /tmp/a", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(looseSelectedPaths(c.text, u"selectedFold"), c.paths) << c.text.toStdString();
}

TEST(ClaudeDesktopLocalStorageScan, ACutShortPathResolvesOnlyToAUniqueFolder)
{
    // The lookup reads the real disk, so the folders have to exist before the cases run.
    const QString root = test::makeTempFolder(QStringLiteral("prefix"));
    QDir(root).mkpath(QStringLiteral("proj-alpha"));
    QDir(root).mkpath(QStringLiteral("two-a"));
    QDir(root).mkpath(QStringLiteral("two-b"));
    test::writeFile(root + QStringLiteral("/file-only"), "x");
    struct Case {
        QString path;
        QString resolved;
    };
    // "proj-al" begins one folder name and is completed. "two-" begins two, "file-o" only a plain
    // file, and the last two nothing, so these paths come back unchanged.
    const Case cases[] = {
        {root + "/proj-al", root + "/proj-alpha"},
        {root + "/proj-alpha", root + "/proj-alpha"},
        {root + "/two-", root + "/two-"},
        {root + "/file-o", root + "/file-o"},
        {root + "/none", root + "/none"},
        {root + "/missing/x", root + "/missing/x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolveExistingPathOrUniquePrefix(c.path), c.resolved) << c.path.toStdString();
}

TEST(ActiveLocalStorageHints, TheNewestFileNamingACurrentSessionDecides)
{
    const Date older = Date::fromSecondsSince1970(100);
    const Date newer = Date::fromSecondsSince1970(200);
    ClaudeDesktopLocalStorageScan a;
    a.currentSessionIDs = {"local_a"};
    ClaudeDesktopLocalStorageScan b;
    b.currentSessionIDs = {"local_b"};

    ActiveLocalStorageHints hints;
    // The newer file is added first, so the older one has to be turned away on arrival. Its
    // current session still joins the mentioned ones, although the scan lists it only as current.
    hints.add(a, newer);
    hints.add(b, older);
    EXPECT_EQ(hints.currentSessionIDs, QSet<QString>{"local_a"});
    EXPECT_EQ(hints.localSessionIDs, (QSet<QString>{"local_a", "local_b"}));
    EXPECT_EQ(hints.latestModifiedAt, newer);

    // With equal times neither file is newer, so the current sessions of both are kept.
    ActiveLocalStorageHints same;
    same.add(a, older);
    same.add(b, older);
    EXPECT_EQ(same.currentSessionIDs, (QSet<QString>{"local_a", "local_b"}));
}

} // namespace
} // namespace qm
