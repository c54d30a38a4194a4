/*
 * Checks the reading of hook context records, from raw text to a payload and from files on disk to
 * the text. Most cases start from one good set of fields, change a single thing and compare with
 * the matching payload, so a failure points at that change. Both the NUL-separated form and the
 * older one with "|" have to give the same payload.
 */
#include "tmux/hook_context.h"

#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace HookContext;

// What update-context.sh writes: the header and eight fields, each ended by a NUL.
QString v2Record(const QStringList &fields)
{
    QString text = QStringLiteral("quillmarsh-v2") + QChar(u'\0');
    for (const QString &field : fields)
        text += field + QChar(u'\0');
    return text;
}

// The tests change these by position: 0 is the event name, 2 the pane, 6 the path and 7 the
// command. A new order here has to be followed there and in expectedPayload().
const QStringList kFields{"after-select-pane", "/dev/pts/3", "%7", "work", "2", "1", "/src/my app", "zsh"};

HookContextPayload expectedPayload(std::optional<QString> eventName = QStringLiteral("after-select-pane"))
{
    return {eventName, "/dev/pts/3", "%7", "work", "2", "1", "/src/my app", "zsh"};
}

TEST(HookContext, ReadsTheRecordTheHookScriptWrites)
{
    const QString text = v2Record(kFields);
    EXPECT_EQ(parseHookContextPayload(text), expectedPayload());
    EXPECT_EQ(parseV2HookContextPayload(text), expectedPayload());
    // The header and eight fields end in nine NULs, which split the text into ten pieces, the last
    // one empty.
    EXPECT_EQ(hookContextFieldCount(text), 10);

    QStringList noEvent = kFields;
    // An empty event name reads as no event, whereas an empty command, tested next, stays an empty
    // string.
    noEvent[0].clear();
    EXPECT_EQ(parseHookContextPayload(v2Record(noEvent)), expectedPayload(std::nullopt));

    QStringList noCommand = kFields;
    noCommand[7].clear();
    HookContextPayload withoutCommand = expectedPayload();
    withoutCommand.currentCommand.clear();
    EXPECT_EQ(parseHookContextPayload(v2Record(noCommand)), withoutCommand);

    // Fields are taken as written: no trimming, and "|" in a path is safe.
    QStringList odd = kFields;
    odd[6] = QStringLiteral(" /src/a|b ");
    EXPECT_EQ(parseHookContextPayload(v2Record(odd))->currentPath, QStringLiteral(" /src/a|b "));

    // Pieces after the eighth are ignored.
    EXPECT_EQ(parseHookContextPayload(v2Record(kFields + QStringList{"extra"})), expectedPayload());
}

TEST(HookContext, ReadsTheOlderSingleLineForm)
{
    // Seven fields have no event name and eight start with one; an empty first field counts as
    // none.
    EXPECT_EQ(parseHookContextPayload(u"/dev/pts/3|%7|work|2|1|/src/my app|zsh\n"), expectedPayload(std::nullopt));
    EXPECT_EQ(parseHookContextPayload(u"after-select-pane|/dev/pts/3|%7|work|2|1|/src/my app|zsh"), expectedPayload());
    EXPECT_EQ(parseHookContextPayload(u"|/dev/pts/3|%7|work|2|1|/src/my app|zsh"), expectedPayload(std::nullopt));
    EXPECT_EQ(hookContextFieldCount(u"  a|b|c\n"), 3);
    EXPECT_EQ(hookContextFieldCount(u""), 1);
}

TEST(HookContext, RejectsBrokenRecords)
{
    QStringList noPane = kFields;
    noPane[2].clear();
    QStringList noPath = kFields;
    noPath[6].clear();
    // The cuts fall in different places: left(40) ends inside the terminal's name, after
    // "/dev/pts", and chopped(2) leaves "zs" without its NUL. An extra ninth field is ignored when
    // it is complete, but without its closing NUL it makes the record invalid. mid(14) removes the
    // 13 characters of the header and its NUL, so that row differs from a good record in the
    // version alone.
    const QString cases[] = {
        QString(),
        QStringLiteral("\n"),
        QStringLiteral("hello world"),
        QStringLiteral("quillmarsh-v2"),
        v2Record(noPane),
        v2Record(noPath),
        // Cut short while the script was still writing.
        v2Record(kFields.mid(0, 7)),
        v2Record(kFields).left(40),
        v2Record(kFields).chopped(2),
        v2Record(kFields + QStringList{"extra"}).chopped(1),
        QStringLiteral("quillmarsh-v3") + QChar(u'\0') + v2Record(kFields).mid(14),
        QStringLiteral("a|b|c|d|e|f"),
        QStringLiteral("/dev/pts/3||work|2|1|/src|zsh"),
        QStringLiteral("/dev/pts/3|%7|work|2|1||zsh"),
        QString::fromLatin1(QByteArray("\x01\x02\xff|\x00|\x00\x00", 8)),
    };
    for (const QString &text : cases) {
        EXPECT_EQ(parseHookContextPayload(text), std::nullopt) << text.toStdString();
        EXPECT_GE(hookContextFieldCount(text), 1);
    }
}

// A path with "|" would shift the fields of the older form read from the front: it is
// read from both ends, with or without an event name.
TEST(HookContext, TheOlderFormKeepsAPathThatHoldsTheSeparator)
{
    // The first line splits into ten pieces: five fields in front, the command at the end, and
    // four between them that joined with "|" give /src/a|b||c again, empty piece included.
    for (const QString &line : {QStringLiteral("/dev/pts/3|%7|work|2|1|/src/a|b||c|zsh\n"),
                                QStringLiteral("after-select-pane|/dev/pts/3|%7|work|2|1|/src/a|b||c|zsh"),
                                QStringLiteral("|/dev/pts/3|%7|work|2|1|/src/a|b||c|zsh")}) {
        const std::optional<HookContextPayload> payload = parseHookContextPayload(line);
        // The lines below dereference the payload, so the test has to stop here when there is
        // none.
        ASSERT_TRUE(payload) << line.toStdString();
        EXPECT_EQ(payload->clientTTY, QStringLiteral("/dev/pts/3"));
        EXPECT_EQ(payload->paneID, QStringLiteral("%7"));
        EXPECT_EQ(payload->sessionName, QStringLiteral("work"));
        EXPECT_EQ(payload->paneIndex, QStringLiteral("1"));
        EXPECT_EQ(payload->currentPath, QStringLiteral("/src/a|b||c"));
        EXPECT_EQ(payload->currentCommand, QStringLiteral("zsh"));
    }
}

TEST(HookContext, ReadsFilesAsUtf8Only)
{
    const QString path = test::makeTempFolder() + QStringLiteral("/hook-context");
    test::writeFile(path, v2Record(kFields).toUtf8());
    EXPECT_EQ(parseHookContextPayload(readHookContextText(path).value_or(QString())), expectedPayload());

    // The length is given because the literal holds NULs, at the first of which it would otherwise
    // end. The bytes 0xff and 0xfe never occur in UTF-8, so the whole file is refused rather than
    // read with replacement characters.
    test::writeFile(path, QByteArray("quillmarsh-v2\0\xff\xfe\0%7\0", 20));
    EXPECT_EQ(readHookContextText(path), std::nullopt);
    EXPECT_EQ(readHookContextText(path + QStringLiteral(".missing")), std::nullopt);
}

TEST(HookContext, PrefersTheCurrentFileOverTheLegacyOne)
{
    const QString current = QDir::homePath() + QStringLiteral("/.quillmarsh/hook-context");
    const QString legacy = QDir::homePath() + QStringLiteral("/.morvendale/hook-context");
    EXPECT_EQ(hookContextPaths(), (QStringList{current, legacy}));
    // This needs a home folder in which neither file exists yet; the steps after it build on one
    // another.
    EXPECT_EQ(selectActiveHookContextPath(), std::nullopt);
    test::writeFile(legacy, "x");
    EXPECT_EQ(selectActiveHookContextPath(), legacy);
    // The file is empty and still wins, so the choice depends on its existence and not on its
    // content.
    test::writeFile(current, "");
    EXPECT_EQ(selectActiveHookContextPath(), current);
}

TEST(HookContext, PaneIDOfAPaneToken)
{
    struct Case {
        std::optional<QString> token;
        std::optional<QString> paneID;
    };
    // The result is the first piece that is not empty, which is why "|/src/app" gives the path and
    // "|" gives nothing.
    const Case cases[] = {
        {QStringLiteral("%3|/src/app"), QStringLiteral("%3")},
        {QStringLiteral("%3|/src/a|b"), QStringLiteral("%3")},
        {QStringLiteral("%3"), QStringLiteral("%3")},
        {QStringLiteral("|/src/app"), QStringLiteral("/src/app")},
        {QStringLiteral("|"), std::nullopt},
        {QString(), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(paneID(c.token), c.paneID) << c.token.value_or(QStringLiteral("<none>")).toStdString();
}

} // namespace
} // namespace qm
