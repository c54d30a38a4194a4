#include "base/private_data_folder.h"

#include "base/quillmarsh_storage_paths.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qm {
namespace {

mode_t modeOf(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// At start the data folder and what it holds lose what group and others may do, and only
// that: a folder or file the user made unwritable stays so.
TEST(PrivateDataFolder, TighteningTakesOnlyGroupAndOtherRights)
{
    struct Case {
        mode_t folder, file;
        mode_t folderAfter, fileAfter;
    };
    const Case cases[] = {
        {0755, 0644, 0700, 0600},
        {0775, 0664, 0700, 0600},
        {0555, 0444, 0500, 0400},
        {0500, 0400, 0500, 0400},
        {0700, 0600, 0700, 0600},
    };
    const QString data = quillmarshHomeDirectoryPath();
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("folder %1, file %2").arg(c.folder, 0, 8).arg(c.file, 0, 8).toStdString());
        ASSERT_TRUE(QDir().mkpath(data));
        ::chmod(QFile::encodeName(data).constData(), 0700);
        const QString file = data + QStringLiteral("/focus-history.sqlite");
        test::writeFile(file, "history");
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.file), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), c.folder), 0);

        PrivateDataFolder::tightenExisting();
        EXPECT_EQ(modeOf(data), c.folderAfter);
        EXPECT_EQ(modeOf(file), c.fileAfter);
        ::chmod(QFile::encodeName(data).constData(), 0700);
        QDir(data).removeRecursively();
    }
}

} // namespace
} // namespace qm
