/*
 * Adds and deletes staged items for the project in currentPath and compares the store's lists with
 * the JSON file it saves. A second store loaded from that file shows what was really saved, apart
 * from what the first one remembers. The home directory is emptied before each test, so no items
 * carry over.
 */
#include "writable/command_staging_store.h"

#include "base/quillmarsh_storage_paths.h"
#include "models/json_coding.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace qm {
namespace {

class CommandStagingStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(quillmarshHomeDirectoryPath()).removeRecursively();
        // Reads the field anew on each call, so a test changes project by assigning currentPath.
        store.setCurrentProjectPathProvider([this] { return currentPath; });
    }
    QString path() const { return CommandStagingStore::defaultCommandStagingConfigPath(); }
    // A missing or unreadable file gives an empty object, so a test fails on the value it
    // expected.
    QJsonObject file() const { return parseJsonObject(test::readFile(path())).value_or(QJsonObject()); }

    // Declared before the store, so it outlives the store whose provider reads it.
    std::optional<QString> currentPath = QStringLiteral("/work/app");
    CommandStagingStore store;
};

TEST_F(CommandStagingStoreTest, AddTrimsContentAndNamesUntitledItemsAfterTheirKind)
{
    store.addCommandStagingItem("   ", "\n  SELECT 1;\n  SELECT 2;\n", CommandStagingItemKind::sql);
    store.addCommandStagingItem(" Deploy ", "make deploy", CommandStagingItemKind::command);
    // A title does not save an item whose content is blank, so two of the three adds remain,
    // newest first.
    store.addCommandStagingItem("Nothing", " \n\t ", CommandStagingItemKind::note);
    const auto &items = store.commandStagingItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].title, "Deploy");
    EXPECT_EQ(items[1].title, "SQL");
    // Only the ends are trimmed; the indent of the second line is part of the content.
    EXPECT_EQ(items[1].content, "SELECT 1;\n  SELECT 2;");
    EXPECT_EQ(items[1].kind, CommandStagingItemKind::sql);
    EXPECT_EQ(items[1].createdAt, items[1].updatedAt);

    const QJsonObject json = file();
    EXPECT_EQ(json.value("version").toInteger(), 1);
    const QJsonObject item = json.value("itemsByProjectPath").toObject().value("/work/app").toArray()[1].toObject();
    EXPECT_EQ(item.keys(), (QStringList{"content", "createdAt", "id", "kind", "title", "updatedAt"}));
    EXPECT_EQ(item.value("kind").toString(), "sql");

    CommandStagingStore reloaded;
    reloaded.loadCommandStagingConfiguration();
    EXPECT_EQ(reloaded.commandStagingItemsByProjectPath(), store.commandStagingItemsByProjectPath());
}

TEST_F(CommandStagingStoreTest, ListsStopAtFiftyAndDeletesKeepOrder)
{
    // 51 adds against a limit of 50 push "1" off the end and leave "51" down to "2".
    for (int i = 1; i <= 51; ++i)
        store.addCommandStagingItem(QString(), QString::number(i), CommandStagingItemKind::patch);
    ASSERT_EQ(store.commandStagingItems().size(), 50);
    EXPECT_EQ(store.commandStagingItems().first().content, "51");
    EXPECT_EQ(store.commandStagingItems().last().content, "2");

    // Index 1 holds "50"; once it is gone, "49" moves up behind "51".
    store.deleteCommandStagingItem(store.commandStagingItems()[1].id);
    EXPECT_EQ(store.commandStagingItems()[0].content, "51");
    EXPECT_EQ(store.commandStagingItems()[1].content, "49");

    currentPath = "/work/other";
    // A delete must not create an empty list for a project that has none.
    store.deleteCommandStagingItem(QUuid::createUuid());
    EXPECT_FALSE(store.commandStagingItemsByProjectPath().contains("/work/other"));
    currentPath.reset();
    store.addCommandStagingItem("x", "y", CommandStagingItemKind::note);
    EXPECT_EQ(store.commandStagingItemsByProjectPath().keys(), QStringList{"/work/app"});
}

TEST_F(CommandStagingStoreTest, AnUnknownKindMakesTheFileUnreadableAndItIsMovedAsideByTheNextAdd)
{
    // One unknown kind rejects the whole file, not just its item.
    const QByteArray unknownKind = R"({"version":2,"itemsByProjectPath":{"/work/app":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E",
        "kind":"shell","title":"t","content":"ls","createdAt":1,"updatedAt":1}]}})";
    test::writeFile(path(), unknownKind);
    store.loadCommandStagingConfiguration();
    EXPECT_TRUE(store.commandStagingItemsByProjectPath().isEmpty());

    store.addCommandStagingItem("", "ls -la", CommandStagingItemKind::command);
    const QStringList aside =
        QDir(quillmarshHomeDirectoryPath()).entryList({"command-staging.unreadable-*.json"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::readFile(quillmarshHomeDirectoryPath() + '/' + aside[0]), unknownKind);

    // Any other version number loads; the next write puts 1.
    QByteArray version2 = unknownKind;
    // Only the kind changes and the version stays 2, so the kind alone made the first file
    // unreadable.
    version2.replace("\"shell\"", "\"command\"");
    test::writeFile(path(), version2);
    CommandStagingStore loaded;
    loaded.setCurrentProjectPathProvider([] { return std::optional<QString>("/work/app"); });
    loaded.loadCommandStagingConfiguration();
    // Loading fills the map of all projects; the sync picks out the current one's list.
    loaded.syncCommandStagingForCurrentProject();
    ASSERT_EQ(loaded.commandStagingItems().size(), 1);
    // The random id matches nothing, but a delete in a known project still saves, and that save
    // writes version 1.
    loaded.deleteCommandStagingItem(QUuid::createUuid());
    EXPECT_EQ(file().value("version").toInteger(), 1);
}

} // namespace
} // namespace qm
