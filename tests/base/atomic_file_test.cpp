/*
 * Checks that a file is replaced as a whole or not at all, and that the clean-up at start removes
 * abandoned temporaries without touching anything else. Failures inside this process are injected
 * at a named step and last as long as the object that holds them; a helper program is used where a
 * write has to be killed or held halfway. Most checks compare the full listing of a folder as well
 * as the content, so a stray temporary fails them. Tests that list the data folder empty it first,
 * because it is shared between them. Success of a write is an empty optional, and failure is the
 * system's text for the error.
 */
#include "base/atomic_file.h"

#include "base/private_data_folder.h"
#include "base/quillmarsh_storage_paths.h"
#include "support/pipe_files.h"
#include "support/probe_record_printers.h"
#include "support/scoped_umask.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

// Hidden entries are included because the temporaries start with a dot, and system entries because
// QDir otherwise leaves out pipes and broken links. Sorting by name lets the result be compared
// with a fixed list.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The temporaries of AtomicFile in `folder`: "." + name + "." + 32 hex digits + ".tmp".
QStringList temporariesIn(const QString &folder)
{
    static const QRegularExpression shape(QStringLiteral("^\\..+\\.[0-9a-f]{32}\\.tmp$"));
    return folderEntries(folder).filter(shape);
}

// A data folder with nothing in it, as the tests below compare all it holds.
QString emptyFolder(const QString &folder)
{
    QDir(folder).removeRecursively();
    // A failure is recorded but the path is still returned, as a helper with a return value can't
    // use ASSERT.
    EXPECT_TRUE(QDir().mkpath(folder));
    return folder;
}

// Looks at the entry itself with lstat, so a link to a pipe does not count. Nothing is opened,
// since opening a pipe for reading can block until a writer comes.
bool isPipe(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// Id128 gives the 32 lower-case hex digits without braces or hyphens, the very form that the
// pattern in temporariesIn() asks for.
QString hexDigits()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

// Starts the write of `path` in a process of its own that stops at `step`: "kill" ends
// it there, "hold" has it wait there until its input closes.
void startWrite(QProcess &child, const QString &path, const QByteArray &text, const char *step, const char *action)
{
    child.start(QStringLiteral(QM_ATOMIC_WRITE_PROGRAM),
                {path, QString::fromUtf8(text), QString::fromLatin1(step), QString::fromLatin1(action)});
}

// Gives only the permission bits, so 0100644 becomes 0644. A file that can't be read gives 0,
// which no case expects, so it shows up as a mismatch.
unsigned modeOf(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return unsigned(status.st_mode & 0777);
}

TEST(AtomicFile, AFailureAtAnyStepLeavesTheOldFileAndNoTemporary)
{
    // Each step is paired with a different kind of error where possible, so that the text that
    // comes back can be traced to the injected code and not to some fixed message.
    const struct {
        AtomicFile::Step step;
        int error;
    } cases[] = {
        {AtomicFile::Step::create, EDQUOT},
        {AtomicFile::Step::write, ENOSPC},
        {AtomicFile::Step::sync, EIO},
        {AtomicFile::Step::close, EIO},
        {AtomicFile::Step::rename, EXDEV},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.step));
        const QString folder = test::makeTempFolder();
        const QString existing = folder + "/settings.json";
        const QString fresh = folder + "/new.json";
        test::writeFile(existing, "{\"old\":true}");
        {
            // The failure is active until the closing brace. Without this inner scope the write
            // further down, which must succeed, would fail too.
            const AtomicFile::InjectedFailure failure(c.step, c.error);
            EXPECT_EQ(AtomicFile::write(existing, "{\"new\":true}"), qt_error_string(c.error));
            // The same failure for a file that does not exist yet. The listing below must then
            // show settings.json alone: neither new.json nor a temporary.
            EXPECT_EQ(AtomicFile::write(fresh, "{\"new\":true}"), qt_error_string(c.error));
            // The braces are the options: no mode asked for, and the folder synced after the
            // rename. replace() tells more than write(), namely whether the new content is in
            // place.
            const AtomicFile::Outcome outcome = AtomicFile::replace(existing, "{\"new\":true}", {std::nullopt, true});
            EXPECT_FALSE(outcome.replaced);
            EXPECT_EQ(outcome.error, qt_error_string(c.error));
        }
        EXPECT_EQ(test::readFile(existing), "{\"old\":true}");
        EXPECT_EQ(folderEntries(folder), QStringList{"settings.json"});

        // The writer is usable again at once.
        EXPECT_EQ(AtomicFile::write(existing, "{\"new\":true}"), std::nullopt);
        EXPECT_EQ(test::readFile(existing), "{\"new\":true}");
        EXPECT_EQ(folderEntries(folder), QStringList{"settings.json"});
    }
}

// A folder that its file system cannot sync at all is no failure; an I/O error is, and is
// told as what it is: the new content is in place by then.
TEST(AtomicFile, AFolderSyncFailsOnlyOnARealError)
{
    // `told` is what the caller gets to hear. The first two errors mean that syncing a folder is
    // not supported and are swallowed; EIO comes through.
    const struct {
        int error;
        std::optional<QString> told;
    } cases[] = {
        {EINVAL, std::nullopt},
        {ENOTSUP, std::nullopt},
        {EIO, qt_error_string(EIO)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        const QString path = test::makeTempFolder() + "/.tmux.conf";
        test::writeFile(path, "set -g mouse off\n");
        // Lives to the end of the loop body, so all the writes of this case run with the folder
        // sync failing.
        const AtomicFile::InjectedFailure failure(AtomicFile::Step::syncFolder, c.error);
        const AtomicFile::Outcome outcome = AtomicFile::replace(path, "set -g mouse on\n", {std::nullopt, true});
        EXPECT_TRUE(outcome.replaced);
        EXPECT_EQ(outcome.error, c.told);
        // True only for EIO here: the content was replaced and an error was still reported. A
        // caller that took the error alone would wrongly believe the old file to be there.
        EXPECT_EQ(outcome.replacedButNotSynced(), c.told.has_value());
        EXPECT_EQ(test::readFile(path), "set -g mouse on\n");
        EXPECT_EQ(AtomicFile::write(path, "set -g mouse on\n", {std::nullopt, true}), c.told)
            << "to write() a failed sync is a failure";
        // The default options ask for no folder sync, so the step with the injected failure is not
        // reached and the write succeeds even for EIO.
        EXPECT_EQ(AtomicFile::write(path, "set -g mouse off\n"), std::nullopt) << "a write that syncs no folder";
        EXPECT_EQ(AtomicFile::folderSyncResult(c.error), c.told ? c.error : 0);
    }
    EXPECT_EQ(AtomicFile::syncFolder(test::makeTempFolder()), 0);
    EXPECT_EQ(AtomicFile::syncFolder(test::makeTempFolder() + "/missing"), ENOENT);
}

TEST(AtomicFile, AFailureForOneFileLeavesTheOthersWritable)
{
    const QString folder = test::makeTempFolder();
    // The third argument limits the failure to one path, so the second write passes through the
    // same step unharmed while the object is still alive.
    const AtomicFile::InjectedFailure failure(AtomicFile::Step::write, ENOSPC, folder + "/full.json");
    EXPECT_EQ(AtomicFile::write(folder + "/full.json", "x"), qt_error_string(ENOSPC));
    EXPECT_EQ(AtomicFile::write(folder + "/other.json", "y"), std::nullopt);
    EXPECT_EQ(folderEntries(folder), QStringList{"other.json"});
}

TEST(AtomicFile, ModesAreKeptAndDataFilesArePrivate)
{
    const QString folder = test::makeTempFolder();
    const QString data = QuillmarshStoragePaths::quillmarshDirectoryPath();
    // Fixes the mask so that the result does not depend on the user's own: a new ordinary file
    // gets 0666 without 022, which is 0644.
    const test::ScopedUmask mask(022);
    const struct {
        const char *name;
        QString path;
        // `before` is the mode the file has at the start and `asked` the one passed in the
        // options. When nothing is asked, an existing file elsewhere keeps its mode, but one in
        // the data folder becomes 0600 even if it was 0644.
        std::optional<unsigned> before; // none: the file is new
        std::optional<unsigned> asked;
        unsigned after;
    } cases[] = {
        {"new file elsewhere: the usual mode", folder + "/new.conf", std::nullopt, std::nullopt, 0644},
        {"existing file keeps its mode", folder + "/kept.conf", 0640u, std::nullopt, 0640},
        {"new data file", data + "/atomic-new.json", std::nullopt, std::nullopt, 0600},
        {"data file written before the modes", data + "/atomic-old.json", 0644u, std::nullopt, 0600},
        {"asked mode", folder + "/token", 0644u, 0600u, 0600},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) {
            // The mode is set by chmod after writing, because the mask would otherwise have a say
            // in it.
            test::writeFile(c.path, "old");
            ::chmod(QFile::encodeName(c.path).constData(), mode_t(*c.before));
        }
        AtomicFile::Options options;
        options.mode = c.asked;
        EXPECT_EQ(AtomicFile::write(c.path, "new", options), std::nullopt);
        EXPECT_EQ(test::readFile(c.path), "new");
        EXPECT_EQ(modeOf(c.path), c.after);
    }
}

TEST(AtomicFile, ALinkedFileIsWrittenAtItsTargetAndTheLinkStays)
{
    const QString home = test::makeTempFolder("home");
    const QString dotfiles = test::makeTempFolder("dotfiles");
    test::writeFile(dotfiles + "/tmux/tmux.conf", "set -g mouse on\n");
    // A chain of two links, the second relative to its own folder.
    ASSERT_TRUE(QFile::link("tmux/tmux.conf", dotfiles + "/tmux.conf"));
    // The full path is .tmux.conf in home, then tmux.conf in dotfiles, then tmux/tmux.conf beside
    // it. The middle step works only if the relative target is resolved against dotfiles and not
    // against the current folder.
    ASSERT_TRUE(QFile::link(dotfiles + "/tmux.conf", home + "/.tmux.conf"));

    AtomicFile::Options options;
    options.syncFolder = true;
    EXPECT_EQ(AtomicFile::write(home + "/.tmux.conf", "set -g mouse off\n", options), std::nullopt);
    EXPECT_EQ(test::readFile(dotfiles + "/tmux/tmux.conf"), "set -g mouse off\n");
    // A rename onto the path of a link would put a plain file in its place. Both links must still
    // be links, so the rename has to happen at the final target.
    EXPECT_TRUE(QFileInfo(home + "/.tmux.conf").isSymLink());
    EXPECT_TRUE(QFileInfo(dotfiles + "/tmux.conf").isSymLink());
    // The temporary belongs beside the target, so this is the folder where a leftover would be
    // seen.
    EXPECT_EQ(folderEntries(dotfiles + "/tmux"), QStringList{"tmux.conf"});

    // The failure of a linked file is the failure of its target, which stays as it was.
    {
        // The failure names the target while the write names the link. It takes effect only
        // because the path is resolved before the steps begin.
        const AtomicFile::InjectedFailure failure(AtomicFile::Step::write, ENOSPC, dotfiles + "/tmux/tmux.conf");
        EXPECT_EQ(AtomicFile::write(home + "/.tmux.conf", "", options), qt_error_string(ENOSPC));
    }
    EXPECT_EQ(test::readFile(dotfiles + "/tmux/tmux.conf"), "set -g mouse off\n");

    // A link to nowhere makes its target; a loop of links is refused.
    ASSERT_TRUE(QFile::link(dotfiles + "/missing.conf", home + "/dangling.conf"));
    EXPECT_EQ(AtomicFile::write(home + "/dangling.conf", "made"), std::nullopt);
    EXPECT_EQ(test::readFile(dotfiles + "/missing.conf"), "made");
    // The first link is made while its target does not exist, which is allowed; the second closes
    // the circle.
    ASSERT_TRUE(QFile::link(home + "/loop-b", home + "/loop-a"));
    ASSERT_TRUE(QFile::link(home + "/loop-a", home + "/loop-b"));
    EXPECT_EQ(AtomicFile::write(home + "/loop-a", "x"), qt_error_string(ELOOP));
}

TEST(AtomicFile, AFolderInThePlaceOfTheFileIsRefused)
{
    const QString folder = test::makeTempFolder();
    // The folder has something in it, so the test can also tell that its content was left alone.
    QDir().mkpath(folder + "/settings.json/inside");
    EXPECT_EQ(AtomicFile::write(folder + "/settings.json", "{}"), qt_error_string(EISDIR));
    EXPECT_TRUE(QFileInfo(folder + "/settings.json/inside").isDir());
    EXPECT_EQ(folderEntries(folder), QStringList{"settings.json"});
}

// A write killed at any step leaves the file as it was; the temporary it leaves beside
// it goes at the next start.
TEST(AtomicFile, AWriteKilledAtAnyStepLeavesTheOldFileAndTheNextStartRemovesItsTemporary)
{
    const QString folder = emptyFolder(QuillmarshStoragePaths::quillmarshDirectoryPath());
    const QString record = folder + "/focus-history.replacing.json";
    // At "create" there is no temporary yet, so none is left behind. From "write" up to "rename"
    // exactly one stays, since the rename that would use it up has not happened.
    const struct {
        const char *step;
        bool leavesTemporary;
    } cases[] = {
        {"create", false}, {"write", true}, {"sync", true}, {"close", true}, {"rename", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        test::writeFile(record, "{\"aside\":\"old\"}");
        QProcess child;
        startWrite(child, record, "{\"aside\":\"new\"}", c.step, "kill");
        ASSERT_TRUE(child.waitForFinished(30000));
        // An end by signal counts as a crash exit. A normal exit would mean that the program never
        // reached the step, and the checks after it would prove nothing.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "not killed at the step: " << child.exitCode();
        EXPECT_EQ(temporariesIn(folder).size(), c.leavesTemporary ? 1 : 0);

        PrivateDataFolder::removeLeftoverTemporaries();
        EXPECT_EQ(folderEntries(folder), QStringList{"focus-history.replacing.json"});
        EXPECT_EQ(test::readFile(record), "{\"aside\":\"old\"}");
    }
}

// The clean-up at start removes a temporary of ours and nothing that merely looks like
// one: other names, links, folders, pipes, files of other users, files outside the data
// folder's own level.
TEST(AtomicFile, TheCleanUpAtStartRemovesOnlyRegularFilesOfOursWithATemporarysName)
{
    // The kind decides twice: how the entry is made before the clean-up, and how it is checked
    // afterwards.
    enum class Kind { file, link, folder, pipe, otherUsersFile };
    struct Case {
        const char *what;
        QString path;
        Kind kind;
        bool removed;
    };
    const QString data = emptyFolder(quillmarshHomeDirectoryPath());
    // The near misses of the name share this one value, so each differs from the real temporary in
    // a single respect: a digit less, a digit more, upper case, or a "g" at the end.
    const QString hex = hexDigits();
    const QString elsewhere = test::makeTempFolder("elsewhere") + "/notes.json";
    test::writeFile(elsewhere, "a file a link points at");
    // A vector rather than an array, as one more case is added when the test runs as the
    // superuser.
    std::vector<Case> cases = {
        {"a temporary of ours", data + "/.notes.json." + hex + ".tmp", Kind::file, true},
        {"31 hex digits", data + "/.notes.json." + hex.left(31) + ".tmp", Kind::file, false},
        {"33 hex digits", data + "/.notes.json." + hex + "0.tmp", Kind::file, false},
        {"upper-case hex digits", data + "/.notes.json." + hex.toUpper() + ".tmp", Kind::file, false},
        {"a digit that is not hex", data + "/.notes.json." + hex.left(31) + "g.tmp", Kind::file, false},
        {"no leading dot", data + "/notes.json." + hexDigits() + ".tmp", Kind::file, false},
        {"no file name", data + "/.." + hexDigits() + ".tmp", Kind::file, false},
        {"another suffix", data + "/.notes.json." + hexDigits() + ".tmp.bak", Kind::file, false},
        {"a file taken out of place by a guarded write", data + "/.notes.json.removing." + hexDigits(), Kind::file,
         false},
        {"a link with the name", data + "/.links.json." + hexDigits() + ".tmp", Kind::link, false},
        {"a folder with the name", data + "/.folders.json." + hexDigits() + ".tmp", Kind::folder, false},
        {"a pipe with the name", data + "/.pipes.json." + hexDigits() + ".tmp", Kind::pipe, false},
        {"the history repair's carry", data + "/focus-history.carrying.sqlite", Kind::file, false},
        {"a user's own temporary file", data + "/notes.tmp", Kind::file, false},
        {"in a folder the user made inside", data + "/archive/.notes.json." + hexDigits() + ".tmp", Kind::file,
         false},
        {"beside a file outside the data folder", test::testHome() + "/..tmux.conf." + hexDigits() + ".tmp",
         Kind::file, false},
    };
    // Only the superuser can give a file to someone else.
    if (::geteuid() == 0)
        cases.push_back({"another user's file with the name", data + "/.shared.json." + hexDigits() + ".tmp",
                         Kind::otherUsersFile, false});

    for (const Case &c : cases) {
        switch (c.kind) {
        case Kind::file: test::writeFile(c.path, c.what); break;
        case Kind::link: ASSERT_TRUE(QFile::link(elsewhere, c.path)); break;
        // Writing a file inside makes the folder and leaves something to check afterwards, so an
        // emptied folder would be noticed as well as a removed one.
        case Kind::folder: test::writeFile(c.path + "/inside", c.what); break;
        case Kind::pipe: ASSERT_TRUE(test::makePipe(c.path)); break;
        case Kind::otherUsersFile:
            test::writeFile(c.path, c.what);
            ASSERT_EQ(::chown(QFile::encodeName(c.path).constData(), 65534, 65534), 0);
            break;
        }
    }

    QStringList pipes;
    for (const Case &c : cases) {
        if (c.kind == Kind::pipe)
            pipes.append(c.path);
    }
    // A clean-up that opened the pipe could wait forever for the other end. The wrapper is given
    // the pipes so that such a wait shows as a failure and does not hang the run.
    test::withoutWaitingOnPipes(pipes, "the clean-up", [] {
        PrivateDataFolder::removeLeftoverTemporaries();
        return true;
    });

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QFileInfo info(c.path);
        // exists() follows links, so a link whose target had been deleted would count as gone.
        // isSymLink() looks at the link itself and closes that gap.
        EXPECT_EQ(info.exists() || info.isSymLink(), !c.removed);
        if (c.removed)
            continue;
        switch (c.kind) {
        case Kind::file:
        case Kind::otherUsersFile: EXPECT_EQ(test::readFile(c.path), c.what); break;
        case Kind::link: EXPECT_EQ(info.symLinkTarget(), elsewhere); break;
        case Kind::folder: EXPECT_EQ(test::readFile(c.path + "/inside"), c.what); break;
        case Kind::pipe: EXPECT_TRUE(isPipe(c.path)); break;
        }
    }
    // The link pointed here, so this shows that the clean-up did not reach through it to the
    // target.
    EXPECT_EQ(test::readFile(elsewhere), "a file a link points at");
}

// Another process of ours writing the same file at the moment of a start keeps its
// temporary, whatever step it is at, and its write lands.
TEST(AtomicFile, TheTemporaryOfAWriteUnderWayInAnotherProcessIsLeftAlone)
{
    const QString folder = emptyFolder(QuillmarshStoragePaths::quillmarshDirectoryPath());
    const QString file = folder + "/codex-focus-diagnostics.json";
    // "create" is left out because no temporary exists at that step, and the check for exactly one
    // would fail.
    for (const char *step : {"write", "sync", "close", "rename"}) {
        SCOPED_TRACE(step);
        test::writeFile(file, "old");
        QProcess child;
        startWrite(child, file, "new", step, "hold");
        // Waits until a whole line can be read. The wait gives false after 30 seconds or when the
        // child ends, so the loop can't run on, and the assertion then shows what the child wrote
        // to its error output.
        while (!child.canReadLine() && child.waitForReadyRead(30000)) {
        }
        ASSERT_EQ(child.readLine(), "holding\n") << child.readAllStandardError().toStdString();
        const QStringList held = temporariesIn(folder);
        ASSERT_EQ(held.size(), 1);

        PrivateDataFolder::removeLeftoverTemporaries();
        // Compares names and not just the count, so a temporary that was removed and made again
        // would be noticed.
        EXPECT_EQ(temporariesIn(folder), held);

        // The held child waits for its input to close; this is the signal that lets it go on to
        // the rename.
        child.closeWriteChannel();
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        EXPECT_EQ(test::readFile(file), "new");
        EXPECT_EQ(folderEntries(folder), QStringList{"codex-focus-diagnostics.json"});
    }
}

// A temporary handed to a caller that places it itself (the API token) is held until
// the caller lets it go, and is a leftover only after that.
TEST(AtomicFile, ATemporaryHandedToItsCallerIsKeptUntilTheCallerLetsItGo)
{
    const QString token = QuillmarshStoragePaths::quillmarshDirectoryPath() + "/compiler-api-token";
    // Kept in an optional so that reset() below can end its life in the middle of the test; that
    // end is what the test means by letting go.
    std::optional<AtomicFile::Temporary> written = AtomicFile::writeTemporaryBeside(token, "secret");
    // An empty path is how a failed write shows, with the reason in `error`.
    ASSERT_FALSE(written->path.isEmpty()) << written->error.toStdString();
    // Copied out beforehand, because the path is still needed after `written` has been reset.
    const QString temporary = written->path;

    PrivateDataFolder::removeLeftoverTemporaries();
    EXPECT_EQ(test::readFile(temporary), "secret");

    written.reset();
    // Letting go does not promise that the file is gone; it is this second clean-up that must find
    // it free and remove it.
    PrivateDataFolder::removeLeftoverTemporaries();
    EXPECT_FALSE(QFileInfo::exists(temporary));
}

// Clean-ups run over and over, as many starts would, while one file is written again
// and again: none takes a write's temporary, so every write lands.
TEST(AtomicFile, WritesDuringRepeatedCleanUpsAllLand)
{
    const QString folder = emptyFolder(QuillmarshStoragePaths::quillmarshDirectoryPath());
    const QString file = folder + "/daily-project-activity.json";
    // Shared by both threads, hence atomic: the cleaner reads it before each round and the test
    // clears it when the writes are done.
    std::atomic<bool> writing = true;
    std::thread cleaner([&] {
        while (writing.load())
            PrivateDataFolder::removeLeftoverTemporaries();
    });
    for (int i = 0; i < 300; ++i) {
        // A failed write is recorded and the loop goes on. An ASSERT would return from the test
        // while the cleaner is still joinable, and destroying such a thread ends the program.
        if (const std::optional<QString> error = AtomicFile::write(file, QByteArray::number(i)))
            ADD_FAILURE() << "write " << i << ": " << error->toStdString();
    }
    writing.store(false);
    // Joined before the checks, so no clean-up is running while the folder is listed. Writes 0 to
    // 299 have landed in order, so the file holds "299".
    cleaner.join();
    EXPECT_EQ(test::readFile(file), "299");
    EXPECT_EQ(folderEntries(folder), QStringList{"daily-project-activity.json"});
}

} // namespace
} // namespace qm
