#include "base/atomic_file.h"

#include "base/quillmarsh_storage_paths.h"
#include "support/probe_record_printers.h"
#include "support/scoped_umask.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace qm {
namespace {

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

unsigned modeOf(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return unsigned(status.st_mode & 0777);
}

TEST(AtomicFile, AFailureAtAnyStepLeavesTheOldFileAndNoTemporary)
{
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
            const AtomicFile::InjectedFailure failure(c.step, c.error);
            EXPECT_EQ(AtomicFile::write(existing, "{\"new\":true}"), qt_error_string(c.error));
            EXPECT_EQ(AtomicFile::write(fresh, "{\"new\":true}"), qt_error_string(c.error));
        }
        EXPECT_EQ(test::readFile(existing), "{\"old\":true}");
        EXPECT_EQ(folderEntries(folder), QStringList{"settings.json"});

        // The writer is usable again at once.
        EXPECT_EQ(AtomicFile::write(existing, "{\"new\":true}"), std::nullopt);
        EXPECT_EQ(test::readFile(existing), "{\"new\":true}");
        EXPECT_EQ(folderEntries(folder), QStringList{"settings.json"});
    }
}

TEST(AtomicFile, AFailureForOneFileLeavesTheOthersWritable)
{
    const QString folder = test::makeTempFolder();
    const AtomicFile::InjectedFailure failure(AtomicFile::Step::write, ENOSPC, folder + "/full.json");
    EXPECT_EQ(AtomicFile::write(folder + "/full.json", "x"), qt_error_string(ENOSPC));
    EXPECT_EQ(AtomicFile::write(folder + "/other.json", "y"), std::nullopt);
    EXPECT_EQ(folderEntries(folder), QStringList{"other.json"});
}

TEST(AtomicFile, ModesAreKeptAndDataFilesArePrivate)
{
    const QString folder = test::makeTempFolder();
    const QString data = QuillmarshStoragePaths::quillmarshDirectoryPath();
    const test::ScopedUmask mask(022);
    const struct {
        const char *name;
        QString path;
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
    ASSERT_TRUE(QFile::link(dotfiles + "/tmux.conf", home + "/.tmux.conf"));

    AtomicFile::Options options;
    options.syncFolder = true;
    EXPECT_EQ(AtomicFile::write(home + "/.tmux.conf", "set -g mouse off\n", options), std::nullopt);
    EXPECT_EQ(test::readFile(dotfiles + "/tmux/tmux.conf"), "set -g mouse off\n");
    EXPECT_TRUE(QFileInfo(home + "/.tmux.conf").isSymLink());
    EXPECT_TRUE(QFileInfo(dotfiles + "/tmux.conf").isSymLink());
    EXPECT_EQ(folderEntries(dotfiles + "/tmux"), QStringList{"tmux.conf"});

    // The failure of a linked file is the failure of its target, which stays as it was.
    {
        const AtomicFile::InjectedFailure failure(AtomicFile::Step::write, ENOSPC, dotfiles + "/tmux/tmux.conf");
        EXPECT_EQ(AtomicFile::write(home + "/.tmux.conf", "", options), qt_error_string(ENOSPC));
    }
    EXPECT_EQ(test::readFile(dotfiles + "/tmux/tmux.conf"), "set -g mouse off\n");

    // A link to nowhere makes its target; a loop of links is refused.
    ASSERT_TRUE(QFile::link(dotfiles + "/missing.conf", home + "/dangling.conf"));
    EXPECT_EQ(AtomicFile::write(home + "/dangling.conf", "made"), std::nullopt);
    EXPECT_EQ(test::readFile(dotfiles + "/missing.conf"), "made");
    ASSERT_TRUE(QFile::link(home + "/loop-b", home + "/loop-a"));
    ASSERT_TRUE(QFile::link(home + "/loop-a", home + "/loop-b"));
    EXPECT_EQ(AtomicFile::write(home + "/loop-a", "x"), qt_error_string(ELOOP));
}

TEST(AtomicFile, AFolderInThePlaceOfTheFileIsRefused)
{
    const QString folder = test::makeTempFolder();
    QDir().mkpath(folder + "/settings.json/inside");
    EXPECT_EQ(AtomicFile::write(folder + "/settings.json", "{}"), qt_error_string(EISDIR));
    EXPECT_TRUE(QFileInfo(folder + "/settings.json/inside").isDir());
    EXPECT_EQ(folderEntries(folder), QStringList{"settings.json"});
}

} // namespace
} // namespace qm
