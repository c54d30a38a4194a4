/*
 * Changes a checklist kept per project and checks the order in memory, the dates and the JSON file
 * saved after a change. The fixture supplies the project path and a clock that moves on one second
 * per reading, so dates can be compared without waiting. Loading fills the map of all projects,
 * and a sync then selects the list of the current one. Tests that judge the saved file read it
 * directly or through a second store.
 */
#include "writable/project_checklist_store.h"

#include "base/quillmarsh_storage_paths.h"
#include "models/json_coding.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace qm {
namespace {

class ProjectChecklistStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(quillmarshHomeDirectoryPath()).removeRecursively();
        store.setCurrentProjectPathProvider([this] { return currentPath; });
        // Stores the advanced time as well as returning it, so no two readings are equal; the
        // first gives 1,700,000,001.
        store.setClock([this] { return clock = clock.addingSeconds(1); });
    }
    QString path() const { return ProjectChecklistStore::defaultProjectChecklistConfigPath(); }
    QJsonObject file() const { return parseJsonObject(test::readFile(path())).value_or(QJsonObject()); }
    // Reduces the current list to its titles, so a test can check order and content in one
    // comparison.
    QStringList titles() const
    {
        QStringList list;
        for (const auto &item : store.projectChecklistItems())
            list.append(item.title);
        return list;
    }

    // Both fields stand before the store because its callbacks read them; members are destroyed in
    // reverse order.
    Date clock = Date::fromSecondsSince1970(1'700'000'000);
    std::optional<QString> currentPath = QStringLiteral("/work/app");
    ProjectChecklistStore store;
};

TEST_F(ProjectChecklistStoreTest, AddsTrimmedTitlesNewestFirstAndSavesTheFileShape)
{
    store.addProjectChecklistItem("  Write the release notes\n");
    // Nothing is left after trimming, so no item is added.
    store.addProjectChecklistItem(" \n\t");
    store.addProjectChecklistItem("Tag v1");
    EXPECT_EQ(titles(), (QStringList{"Tag v1", "Write the release notes"}));
    // Refers into the store's own list, so the list must not change while this is in use.
    const ProjectChecklistItem &first = store.projectChecklistItems()[0];
    EXPECT_FALSE(first.isCompleted);
    // The clock moves with each reading, so equal dates mean that one reading served for both.
    EXPECT_EQ(first.createdAt, first.updatedAt);

    const QByteArray bytes = test::readFile(path());
    // Line breaks inside strings are escaped in JSON, so a raw one could only come from indented
    // output.
    EXPECT_FALSE(bytes.contains('\n'));
    const QJsonObject json = file();
    EXPECT_EQ(json.keys(), (QStringList{"itemsByProjectPath", "version"}));
    EXPECT_EQ(json.value("version").toInteger(), 1);
    const QJsonObject item = json.value("itemsByProjectPath").toObject().value("/work/app").toArray()[0].toObject();
    EXPECT_EQ(item.keys(), (QStringList{"createdAt", "id", "isCompleted", "title", "updatedAt"}));
    EXPECT_EQ(item.value("createdAt").toDouble(), first.createdAt.referenceSeconds());

    ProjectChecklistStore reloaded;
    reloaded.loadProjectChecklistConfiguration();
    EXPECT_EQ(reloaded.projectChecklistItemsByProjectPath(), store.projectChecklistItemsByProjectPath());
}

TEST_F(ProjectChecklistStoreTest, WithoutAProjectNothingChanges)
{
    // All three calls must neither create a list nor write a file when there is no project to file
    // it under.
    currentPath.reset();
    store.addProjectChecklistItem("x");
    store.toggleProjectChecklistItem(QUuid::createUuid());
    store.deleteProjectChecklistItem(QUuid::createUuid());
    EXPECT_TRUE(store.projectChecklistItemsByProjectPath().isEmpty());
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(ProjectChecklistStoreTest, SpellingsOfOneFolderShareOneList)
{
    const QString home = test::testHome();
    // A trailing slash, a tilde and a "./" all lead to the same key, home plus "/app". Without
    // that, one folder would get several lists.
    currentPath = home + "/app/";
    store.addProjectChecklistItem("one");
    currentPath = "~/app";
    store.addProjectChecklistItem("two");
    currentPath = home + "/./app";
    // Nothing is added under the third spelling, so the sync is what selects its list.
    store.syncProjectChecklistForCurrentProject();
    EXPECT_EQ(titles(), (QStringList{"two", "one"}));
    EXPECT_EQ(store.projectChecklistItemsByProjectPath().keys(), QStringList{home + "/app"});
}

TEST_F(ProjectChecklistStoreTest, ToggleKeepsPlaceAndCreationAndIgnoresUnknownIds)
{
    store.addProjectChecklistItem("a");
    store.addProjectChecklistItem("b");
    // A copy of the older item, which sits at index 1 because "b" went in front of it.
    const ProjectChecklistItem a = store.projectChecklistItems()[1];
    store.toggleProjectChecklistItem(a.id);
    // The second toggle brings the flag back, so the later updatedAt is the trace that remains;
    // id, place and createdAt do not move.
    store.toggleProjectChecklistItem(a.id);
    const ProjectChecklistItem after = store.projectChecklistItems()[1];
    EXPECT_EQ(after.id, a.id);
    EXPECT_FALSE(after.isCompleted);
    EXPECT_EQ(after.createdAt, a.createdAt);
    EXPECT_GT(after.updatedAt, a.updatedAt);

    // With the file gone, its return shows whether a call has saved.
    QFile::remove(path());
    store.toggleProjectChecklistItem(QUuid::createUuid());
    EXPECT_FALSE(QFile::exists(path())) << "an unknown id writes nothing";
    store.deleteProjectChecklistItem(QUuid::createUuid());
    EXPECT_TRUE(QFile::exists(path())) << "a delete in a known project rewrites the file unchanged";
    EXPECT_EQ(store.projectChecklistItems().size(), 2);

    store.deleteProjectChecklistItem(a.id);
    store.deleteProjectChecklistItem(store.projectChecklistItems()[0].id);
    EXPECT_TRUE(file().value("itemsByProjectPath").toObject().value("/work/app").toArray().isEmpty());
    // A missing key would also read as an empty array above, so this check shows that the emptied
    // project keeps its entry.
    EXPECT_TRUE(file().value("itemsByProjectPath").toObject().contains("/work/app"));
}

TEST_F(ProjectChecklistStoreTest, ListsStopAtOneHundredOnAddOnly)
{
    // One more than the limit: "1" falls off the end and "2" becomes the last.
    for (int i = 1; i <= 101; ++i)
        store.addProjectChecklistItem(QString::number(i));
    ASSERT_EQ(store.projectChecklistItems().size(), 100);
    EXPECT_EQ(store.projectChecklistItems().first().title, "101");
    EXPECT_EQ(store.projectChecklistItems().last().title, "2");

    // A longer list from the file is taken as it stands until the next add.
    PersistedProjectChecklistConfiguration configuration;
    // A version other than 1 still loads; the next save puts 1 in its place.
    configuration.version = 7;
    for (int i = 0; i < 150; ++i)
        configuration.itemsByProjectPath["/work/app"].append({QUuid::createUuid(), QString::number(i), false, clock, clock});
    test::writeFile(path(), configuration.encoded());
    ProjectChecklistStore loaded;
    loaded.setCurrentProjectPathProvider([] { return std::optional<QString>("/work/app"); });
    loaded.loadProjectChecklistConfiguration();
    loaded.syncProjectChecklistForCurrentProject();
    ASSERT_EQ(loaded.projectChecklistItems().size(), 150);
    // Toggles the very last item, far beyond the limit, and the save must not shorten the list.
    loaded.toggleProjectChecklistItem(loaded.projectChecklistItems()[149].id);
    EXPECT_EQ(loaded.projectChecklistItems().size(), 150);
    EXPECT_EQ(file().value("version").toInteger(), 1);
    // The add makes 151 and cuts to 100, so 51 items go at once.
    loaded.addProjectChecklistItem("new");
    EXPECT_EQ(loaded.projectChecklistItems().size(), 100);
}

TEST_F(ProjectChecklistStoreTest, AnUndecodableFileLoadsNothingAndIsMovedAsideByTheNextChange)
{
    // The item has no updatedAt, and that is enough to reject the whole file, although it belongs
    // to another project.
    const QByteArray broken = R"({"version":1,"itemsByProjectPath":{"/other":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E",
        "title":"kept aside","isCompleted":false,"createdAt":1}]}})";
    test::writeFile(path(), broken);
    store.loadProjectChecklistConfiguration();
    EXPECT_TRUE(store.projectChecklistItemsByProjectPath().isEmpty());
    EXPECT_EQ(test::readFile(path()), broken);

    store.addProjectChecklistItem("new");
    const QStringList aside =
        QDir(quillmarshHomeDirectoryPath()).entryList({"project-checklist.unreadable-*.json"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::readFile(quillmarshHomeDirectoryPath() + '/' + aside[0]), broken);
    // The list of "/other" is not carried into the new file; it survives only in the one moved
    // aside.
    EXPECT_EQ(file().value("itemsByProjectPath").toObject().keys(), QStringList{"/work/app"});

    // Each text has one mistake: no version, a version given as a string, an id that is not a
    // UUID, and a date given as text instead of a number.
    for (const char *json : {R"({"itemsByProjectPath":{}})", R"({"version":"1","itemsByProjectPath":{}})",
                             R"({"version":1,"itemsByProjectPath":{"/p":[{"id":"x","title":"t","isCompleted":false,
                                 "createdAt":1,"updatedAt":1}]}})",
                             R"({"version":1,"itemsByProjectPath":{"/p":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E",
                                 "title":"t","isCompleted":false,"createdAt":"2024-01-01T00:00:00Z","updatedAt":1}]}})"})
        EXPECT_FALSE(PersistedProjectChecklistConfiguration::decode(json)) << json;
}

} // namespace
} // namespace qm
