/*
 * Drives a store of per-project text modules through a real configuration file and compares its
 * memory with what lands on disk. The fixture supplies the store, the file path and a current
 * project path, which tests change to move the focus. Tests that need older or unreadable data
 * write the JSON themselves and load it before using the store. Writes may carry an expected
 * revision; success raises the revision by one, and a refusal leaves the records as they were.
 */
#include "agent_editable_module_fixture.h"

#include "base/atomic_file.h"
#include "base/uuid_text.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <cerrno>

namespace qm {
namespace {

using Mode = AgentEditableModuleWriteMode;
using Action = AgentEditableModuleAuditAction;
using Error = AgentEditableModuleWriteError;

// Builds a record in the older shape: an id that need not be a UUID, a time in milliseconds and
// the writer name "claude code". The arguments are pasted in without JSON escaping, so they must
// hold no quotes or backslashes.
QByteArray legacyRecord(const char *id, const char *name, const char *project)
{
    return QByteArray("{\"id\":\"") + id + "\",\"name\":\"" + name + "\",\"scopeKey\":\"" + project
        + "\",\"updatedAt\":1700000000000,\"updatedBy\":{\"source\":\"claude code\"},\"revision\":1,"
          "\"agentWritesEnabled\":true}";
}

class AgentEditableModuleStoreTest : public test::AgentEditableModuleFixture {};

TEST_F(AgentEditableModuleStoreTest, LoadRenamesLegacyNamesAndWritesTheFileBackInTheCurrentShape)
{
    // The renames in /p clash with each other, the names in /q differ only in case, and /r holds a
    // bare object, which the load must accept as a list of one.
    test::writeFile(configPath(), "{\"recordsByProjectPath\":{\"/p\":[" + legacyRecord("r1", "brief", "/p") + ','
                                      + legacyRecord("r2", "Brief 2", "/p") + ','
                                      + legacyRecord("r3", "agent editable module notes", "/p") + ','
                                      + legacyRecord("r4", "Agent Brief", "/p") + "],\"/q\":["
                                      + legacyRecord("q1", "Notes", "/q") + ',' + legacyRecord("q2", "notes", "/q")
                                      + "],\"/r\":" + legacyRecord("r5", "notes", "/r") + "}}");
    store.loadAgentEditableModuleConfiguration();

    const auto names = [this](const QString &key) {
        QStringList list;
        for (const auto &record : store.agentEditableModulesByProjectPath().value(key))
            list.append(record.name);
        return list;
    };
    // Names are settled in list order. r1 becomes "Agent Brief" and r2 "Agent Brief 2"; r4 already
    // reads "Agent Brief" but comes later, finds both taken and gets 3.
    EXPECT_EQ(names("/p"), (QStringList{"Agent Brief", "Agent Brief 2", "Agent Brief notes", "Agent Brief 3"}));
    EXPECT_EQ(names("/q"), (QStringList{"Notes", "notes 2"}));
    EXPECT_EQ(names("/r"), QStringList{"notes"});

    const QJsonObject written = parseJsonObject(test::readFile(configPath())).value();
    EXPECT_EQ(written.value("version").toInteger(), 3);
    EXPECT_TRUE(written.value("auditLogByProjectPath").isObject());
    const QJsonObject first = written.value("recordsByProjectPath").toObject().value("/p").toArray()[0].toObject();
    // An id that is not a UUID is mapped to a fixed one, so the same old text keeps naming the
    // same record.
    EXPECT_EQ(first.value("id").toString(), uuidText(legacyIdentifierUUID("r1")));
    EXPECT_TRUE(first.value("updatedAt").isDouble());
    // The old 1700000000000 milliseconds must be read as 1700000000 seconds. The comparison is
    // exact, so the value may not be rounded on its way through JSON.
    EXPECT_EQ(first.value("updatedAt").toDouble(), Date::fromSecondsSince1970(1'700'000'000).referenceSeconds());
    EXPECT_EQ(first.value("updatedBy").toObject().value("source").toString(), "claude");
    EXPECT_EQ(fileOnDisk().recordsByProjectPath, store.agentEditableModulesByProjectPath());
    EXPECT_EQ(*fileOnDisk().selectedRecordIDByProjectPath, store.agentEditableModuleSelectedRecordIDByProjectPath());

    // Names that need no change leave an older file as it is.
    const QByteArray clean = "{\"recordsByProjectPath\":{\"/p\":[" + legacyRecord("r1", "Agent Brief", "/p") + ','
        + legacyRecord("r2", "Notes", "/p") + "]}}";
    test::writeFile(configPath(), clean);
    store.loadAgentEditableModuleConfiguration();
    EXPECT_EQ(store.agentEditableModulesByProjectPath().value("/p").size(), 2);
    EXPECT_EQ(test::readFile(configPath()), clean);
}

TEST_F(AgentEditableModuleStoreTest, WritesStampRevisionsAndLogEachModeAndSaveBeforePublishing)
{
    focusProject();
    struct Step {
        AgentEditableModuleWriteRequest request;
        QString content;
        Action action;
        QString summary;
    };
    const auto request = [](Mode mode, const QString &content = QString(), std::optional<QString> match = {},
                            std::optional<QString> replacement = {}) {
        return AgentEditableModuleWriteRequest{mode, content, match, replacement, std::nullopt, {}};
    };
    // The steps share one record, so each starts from the content before it. Append puts a blank
    // line between old and new text: "a" and "b" give 4 characters, 3 more than before. A
    // replacement of nothing but white space is logged as a clear. Patch changes the first match
    // alone, so "Hallo" loses one "l". The emoji counts as one character, though QString stores
    // two units: "Halo" to "Hello, 👋" is 4 to 8, and with four newlines the next clear reports 12.
    const Step steps[] = {
        {request(Mode::clear), "", Action::clear, "Cleared 0 chars."},
        {request(Mode::append, "a"), "a", Action::append, "Appended 1 chars."},
        {request(Mode::append, "b"), "a\n\nb", Action::append, "Appended 3 chars."},
        {request(Mode::replace, " \n\t"), "", Action::clear, "Cleared 4 chars."},
        {request(Mode::replace, "\n\nHello\n\n"), "\n\nHello\n\n", Action::replace, "Replaced content (+9 chars)."},
        {request(Mode::replace, "\n\nHallo\n\n"), "\n\nHallo\n\n", Action::replace, "Replaced content with no size change."},
        {request(Mode::patch, "", "l", ""), "\n\nHalo\n\n", Action::patch, "Patched content (-1 chars)."},
        {request(Mode::patch, "", "Halo", "Hello, 👋"), "\n\nHello, 👋\n\n", Action::patch, "Patched content (+4 chars)."},
        {request(Mode::clear), "", Action::clear, "Cleared 12 chars."},
        {request(Mode::clear), "", Action::clear, "Cleared 0 chars."},
    };
    // Each successful write counts, even a clear of empty content. The first step finds no record
    // and creates one at revision 1, so the counter starts at 0.
    qint64 revision = 0;
    for (const Step &step : steps) {
        const AgentEditableModuleWriteResult result = store.applyAgentEditableModuleWrite(step.request);
        ASSERT_TRUE(result.succeeded()) << step.summary.toStdString();
        ++revision;
        EXPECT_EQ(result.record->content, step.content);
        EXPECT_EQ(result.record->revision, revision);
        EXPECT_EQ(result.record->name, "Agent Brief");
        EXPECT_EQ(result.record->scopeKey, project);
        // New entries go to the front of the log, so index 0 belongs to the write just made.
        // value() returns a copy, which the const reference keeps alive to the end of the loop
        // body.
        const AgentEditableModuleAuditEntry &entry = store.agentEditableModuleAuditEntries().value(0);
        EXPECT_EQ(entry.action, step.action) << step.summary.toStdString();
        EXPECT_EQ(entry.summary, step.summary);
        EXPECT_EQ(entry.revision, revision);
        EXPECT_EQ(entry.timestamp, result.record->updatedAt);
        EXPECT_EQ(store.agentEditableModuleRecord(), result.record);
        EXPECT_EQ(fileOnDisk().recordsByProjectPath.value(project), QList{*result.record});
        EXPECT_EQ(fileOnDisk().auditLogByProjectPath->value(project).value(0), entry);
    }
    EXPECT_EQ(store.selectedAgentEditableModuleID(), store.agentEditableModuleRecords().value(0).id);
    EXPECT_EQ(store.agentEditableModuleAuditEntries().value(0).contentLength, 0);
}

TEST_F(AgentEditableModuleStoreTest, RefusedWritesChangeNothing)
{
    // No project in focus.
    EXPECT_EQ(write(Mode::replace, "x").error, Error::of(Error::Kind::noProjectContext));

    focusProject();
    const auto patch = [this](std::optional<QString> match, std::optional<QString> replacement) {
        return store.applyAgentEditableModuleWrite({Mode::patch, {}, match, replacement, std::nullopt, {}}).error;
    };
    EXPECT_EQ(patch("x", "y"), Error::of(Error::Kind::patchTargetNotFound)) << "no records yet";
    // An empty match is refused as invalid before the content is searched, so the error differs
    // from the one above although there is still no text to patch.
    EXPECT_EQ(patch("", "y"), Error::of(Error::Kind::invalidPatch));
    // With no record the current revision counts as 0, so expecting 1 is a conflict, while a first
    // write may pass 0 to insist that nothing exists yet.
    EXPECT_EQ(write(Mode::replace, "x", 1).error, Error::revisionConflict(1, 0));
    EXPECT_TRUE(store.agentEditableModulesByProjectPath().isEmpty());
    EXPECT_FALSE(QFile::exists(configPath()));

    ASSERT_TRUE(write(Mode::replace, "first", 0).succeeded());
    // Agent writes are switched off by editing a copy of the records, writing it out and loading
    // it. The reference bytes are read after the load, since a load can itself rewrite the file.
    AgentEditableModuleRecordsByProject records = store.agentEditableModulesByProjectPath();
    records[project][0].agentWritesEnabled = false;
    test::writeFile(configPath(), AgentEditableModuleConfigPayload{3, records, {}, {}}.encoded());
    store.loadAgentEditableModuleConfiguration();
    const QByteArray before = test::readFile(configPath());

    const AgentEditableModuleWriter claude{AgentEditableModuleWriterSource::claude, "s", "%1"};
    // The writes run in order while this array is built, before the first comparison. The agent's
    // append carries the right revision, so the switched-off flag is what stops it. "First" misses
    // "first" because matching is case sensitive.
    const std::pair<std::optional<Error>, std::optional<Error>> refused[] = {
        {write(Mode::replace, "x", 0).error, Error::revisionConflict(0, 1)},
        {write(Mode::append, "x", 1, claude).error, Error::of(Error::Kind::writesDisabled)},
        {patch(std::nullopt, "y"), Error::of(Error::Kind::invalidPatch)},
        {patch("first", std::nullopt), Error::of(Error::Kind::invalidPatch)},
        {patch("First", "y"), Error::of(Error::Kind::patchTargetNotFound)},
    };
    for (const auto &[error, expected] : refused)
        EXPECT_EQ(error, expected) << (error ? error->description().toStdString() : "succeeded");
    EXPECT_EQ(test::readFile(configPath()), before);
    EXPECT_EQ(store.agentEditableModulesByProjectPath(), records);
    EXPECT_EQ(write(Mode::replace, "x", 0).error->description(), "Revision conflict. Expected r0, current is r1.");
    EXPECT_EQ(write(Mode::append, "x", 1, claude).error->description(),
              "Agent writes are currently disabled for this project.");

    {
        // A full disk: the write is refused with the reason, and memory keeps what the file keeps.
        const AgentEditableModuleAuditLogByProject auditBefore = store.agentEditableModuleAuditLogByProjectPath();
        // The failure must end with this object's scope, because the append after the closing
        // brace repeats the same request and has to succeed.
        const AtomicFile::InjectedFailure full(AtomicFile::Step::write, ENOSPC);
        const auto unsaved = write(Mode::append, "x", 1);
        ASSERT_TRUE(unsaved.error);
        EXPECT_EQ(unsaved.error->kind, Error::Kind::saveFailed);
        EXPECT_TRUE(unsaved.error->description().startsWith("Not saved: ")) << unsaved.error->description().toStdString();
        EXPECT_EQ(test::readFile(configPath()), before);
        EXPECT_EQ(store.agentEditableModulesByProjectPath(), records);
        EXPECT_EQ(store.agentEditableModuleAuditLogByProjectPath(), auditBefore);
    }

    // Revision 1 is still current, so the failed save used up no number. The flag that stopped the
    // agent does not stop this writer.
    const auto byUser = write(Mode::append, "x", 1);
    ASSERT_TRUE(byUser.succeeded());
    EXPECT_EQ(byUser.record->content, "first\n\nx");
    EXPECT_FALSE(byUser.record->agentWritesEnabled) << "carried, never changed by a write";
}

// The user agreed to clear the brief a card showed: that project's, at that revision.
// Another project in focus since, or a newer revision, keeps every brief as it is.
TEST_F(AgentEditableModuleStoreTest, AClearOfTheShownBriefActsOnlyOnThatProjectAndRevision)
{
    const QString other = test::makeTempFolder("other");
    struct Case {
        const char *name;
        std::function<void()> since; // what happened between showing and clearing
        std::optional<qint64> shownRevision;
        std::optional<Error> refusal;
    };
    // A missing shown revision means the card had no record and is compared as 0, hence the
    // conflict of 0 with 1 in the last case. The functions run later, inside the loop, on the
    // state it has just set up.
    const Case cases[] = {
        {"nothing", [] {}, 1, std::nullopt},
        {"another project in focus", [&] { currentPath = other; }, 1, Error::of(Error::Kind::noProjectContext)},
        {"no project in focus", [&] { currentPath.reset(); }, 1, Error::of(Error::Kind::noProjectContext)},
        {"the same project, written differently", [&] { currentPath = project + "/"; }, 1, std::nullopt},
        {"an agent's write", [&] { ASSERT_TRUE(write(Mode::append, "more", 1).succeeded()); }, 1,
         Error::revisionConflict(1, 2)},
        {"a first record where none was shown", [] {}, std::nullopt, Error::revisionConflict(0, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the folder and then loading empties both disk and memory. Otherwise revisions
        // would keep counting from the case before, and "Ours" would not be at revision 1, which
        // the cases rely on.
        QDir(quillmarshHomeDirectoryPath()).removeRecursively();
        store.loadAgentEditableModuleConfiguration();
        // The other project's brief shows whether a clear reaches too far. The project itself is
        // focused last, so each case starts from there.
        currentPath = other;
        ASSERT_TRUE(write(Mode::replace, "Ship it").succeeded());
        focusProject();
        ASSERT_TRUE(write(Mode::replace, "Ours").succeeded());
        c.since();
        // Taken after the change, since one case writes to the record and a refused clear has to
        // leave that write in place.
        const AgentEditableModuleRecordsByProject before = store.agentEditableModulesByProjectPath();

        const AgentEditableModuleWriteResult result = store.clearShownAgentEditableModule(project, c.shownRevision);
        EXPECT_EQ(result.error, c.refusal);
        if (c.refusal) {
            EXPECT_EQ(store.agentEditableModulesByProjectPath(), before);
            continue;
        }
        EXPECT_EQ(store.agentEditableModulesByProjectPath().value(project).value(0).content, QString());
        EXPECT_EQ(store.agentEditableModulesByProjectPath().value(project).value(0).revision, 2);
        EXPECT_EQ(store.agentEditableModulesByProjectPath().value(other).value(0).content, "Ship it");
    }

    // A project that showed no record gets its first, empty one.
    const QString fresh = test::makeTempFolder("fresh");
    // Nothing was shown and nothing exists, so 0 meets 0 and the clear goes through as a first
    // write.
    currentPath = fresh;
    const AgentEditableModuleWriteResult first = store.clearShownAgentEditableModule(fresh, std::nullopt);
    ASSERT_TRUE(first.succeeded());
    EXPECT_EQ(first.record->revision, 1);
    EXPECT_EQ(first.record->content, QString());
}

TEST_F(AgentEditableModuleStoreTest, AuditLogKeepsTheFiftyNewest)
{
    focusProject();
    // One write more than the log holds: of revisions 1 to 51 the oldest drops off, and 51 down to
    // 2 remain.
    for (int i = 1; i <= 51; ++i)
        ASSERT_TRUE(write(Mode::replace, QString::number(i)).succeeded());
    const auto &log = store.agentEditableModuleAuditEntries();
    ASSERT_EQ(log.size(), 50);
    EXPECT_EQ(log.first().revision, 51);
    EXPECT_EQ(log.last().revision, 2);
    EXPECT_EQ(fileOnDisk().auditLogByProjectPath->value(project), log);
}

TEST_F(AgentEditableModuleStoreTest, WritingAListModuleKeepsItsFormatAndEmptiesItsItems)
{
    focusProject();
    AgentEditableModuleRecord list;
    list.id = QUuid::createUuid();
    list.name = "Tasks";
    list.scopeKey = project;
    list.contentFormat = AgentEditableModuleContentFormat::checklist;
    list.taskItems = {{QUuid::createUuid(), "one", std::nullopt, AgentEditableTaskStatus::todo}};
    list.updatedAt = Date::now();
    test::writeFile(configPath(), AgentEditableModuleConfigPayload{3, {{project, {list}}}, {}, {}}.encoded());
    store.loadAgentEditableModuleConfiguration();

    // The text looks like a list item but is not turned into one. The write goes to the project's
    // existing record, whatever its name, instead of adding an "Agent Brief".
    const auto result = write(Mode::replace, "- one");
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(result.record->contentFormat, AgentEditableModuleContentFormat::checklist);
    EXPECT_TRUE(result.record->taskItems.isEmpty());
    EXPECT_EQ(result.record->name, "Tasks");
    EXPECT_EQ(result.record->revision, 2);
}

// A record with a format this version does not know, or a revision stored as text,
// belongs to someone: every write of the file carries it along unchanged.
TEST_F(AgentEditableModuleStoreTest, RecordsItCannotDecodeSurviveEveryWriteAndTheRestWorks)
{
    const QString other = test::makeTempFolder("other");
    // The format "outline" makes this record undecodable. The field "future" is there to prove
    // that the whole object is kept, not just the fields the store knows.
    const QByteArray newFormat = "{\"id\":\"n1\",\"scopeKey\":\"" + other.toUtf8()
        + "\",\"contentFormat\":\"outline\",\"content\":\"the plan\",\"updatedAt\":1700000000000,"
          "\"updatedBy\":{\"source\":\"user\"},\"revision\":3,\"agentWritesEnabled\":true,\"future\":[1,2]}";
    // QByteArray::replace does nothing when the text is not found, so this must match the spacing
    // legacyRecord writes. Otherwise the record would decode and the test would prove nothing.
    QByteArray textRevision = legacyRecord("t1", "Agent Brief", "/third");
    textRevision.replace("\"revision\":1", "\"revision\":\"7\"");
    // p1 sits under the project's key while its own scopeKey says "x"; the store must find it by
    // the map key.
    test::writeFile(configPath(), "{\"version\":3,\"recordsByProjectPath\":{\"" + project.toUtf8() + "\":["
                                      + legacyRecord("p1", "Agent Brief", "x") + "],\"" + other.toUtf8() + "\":["
                                      + newFormat + "],\"/third\":[" + textRevision + "]}}");
    const auto storedRecords = [this](const QString &key) {
        return parseJsonObject(test::readFile(configPath())).value().value("recordsByProjectPath").toObject().value(key);
    };
    const QJsonValue newFormatJson = parseJsonObject(newFormat).value();
    const QJsonValue textRevisionJson = parseJsonObject(textRevision).value();

    focusProject();
    store.loadAgentEditableModuleConfiguration();
    store.syncAgentEditableModuleForCurrentProject();
    EXPECT_EQ(store.agentEditableModuleRecord()->id, legacyIdentifierUUID("p1"));
    ASSERT_TRUE(write(Mode::replace, "ours", 1).succeeded());
    EXPECT_EQ(storedRecords(other), QJsonArray{newFormatJson});
    EXPECT_EQ(storedRecords("/third"), QJsonArray{textRevisionJson});

    // The project whose only record is unreadable gets a new brief beside it.
    currentPath = other;
    store.syncAgentEditableModuleForCurrentProject();
    EXPECT_FALSE(store.agentEditableModuleRecord());
    const auto added = write(Mode::replace, "new");
    ASSERT_TRUE(added.succeeded());
    // Decoded records come first and the kept ones follow, so a new brief neither replaces nor
    // hides what could not be read.
    EXPECT_EQ(storedRecords(other), (QJsonArray{added.record->toJson(), newFormatJson}));

    // A fresh start (as the headless service's) reads and writes the same.
    AgentEditableModuleStore restarted;
    // The second store has to learn the first one's work from the file, and needs its own path
    // provider before the sync. Its append expects revision 2 because "ours" took the record from
    // 1 to 2.
    restarted.setCurrentProjectPathProvider([this] { return std::optional(project); });
    restarted.loadAgentEditableModuleConfiguration();
    restarted.syncAgentEditableModuleForCurrentProject();
    EXPECT_EQ(restarted.agentEditableModuleRecord()->content, "ours");
    ASSERT_TRUE(restarted.applyAgentEditableModuleWrite({Mode::append, "more", std::nullopt, std::nullopt, 2, {}})
                    .succeeded());
    EXPECT_EQ(storedRecords(other), (QJsonArray{added.record->toJson(), newFormatJson}));
    EXPECT_EQ(storedRecords("/third"), QJsonArray{textRevisionJson});
}

// One audit entry this version cannot read (a revision stored as text) hides no brief,
// and a Clear writes the file with everything else in it: the other project's record,
// the entry itself and a kept record whose numbers a double would round, all as read.
TEST_F(AgentEditableModuleStoreTest, AnAuditEntryItCannotDecodeHidesNothingAndSurvivesAClear)
{
    const QString other = test::makeTempFolder("other");
    const QByteArray goodEntry = R"({"revision":1,"action":"replace","timestamp":721692800,)"
                                 R"("writer":{"source":"user"},"summary":"Replaced content (+3 chars).","contentLength":3})";
    const QByteArray badEntry = R"({"revision":"x","action":"replace","timestamp":721692800,)"
                                R"("writer":{"source":"user"},"summary":"Replaced content (+3 chars).","contentLength":3})";
    QByteArray keptRecord = legacyRecord("k1", "Agent Brief", "/third");
    // The long number has more digits than a double can hold, and -0.0 could lose its sign or its
    // decimal, so the record must be kept as its original bytes instead of being parsed and
    // written again.
    keptRecord.replace("\"revision\":1", "\"revision\":\"7\",\"big\":123456789012345678901234567890,\"zero\":-0.0");
    test::writeFile(configPath(), "{\"version\":3,\"recordsByProjectPath\":{\"" + project.toUtf8() + "\":["
                                      + legacyRecord("p1", "Agent Brief", "x") + "],\"" + other.toUtf8() + "\":["
                                      + legacyRecord("o1", "Agent Brief", "y") + "],\"/third\":[" + keptRecord
                                      + "]},\"auditLogByProjectPath\":{\"" + other.toUtf8() + "\":[" + goodEntry
                                      + ',' + badEntry + "]}}");

    store.loadAgentEditableModuleConfiguration();
    focusProject();
    // The sync picks the record for the path of that moment, so it is called again after each
    // change of focus.
    store.syncAgentEditableModuleForCurrentProject();
    ASSERT_TRUE(store.agentEditableModuleRecord());
    EXPECT_EQ(store.agentEditableModuleRecord()->id, legacyIdentifierUUID("p1"));
    currentPath = other;
    store.syncAgentEditableModuleForCurrentProject();
    ASSERT_TRUE(store.agentEditableModuleRecord());
    EXPECT_EQ(store.agentEditableModuleRecord()->id, legacyIdentifierUUID("o1"));
    ASSERT_EQ(store.agentEditableModuleAuditEntries().size(), 1);
    EXPECT_EQ(store.agentEditableModuleAuditEntries()[0].summary, "Replaced content (+3 chars).");

    ASSERT_TRUE(write(Mode::clear, QString(), 1).succeeded());
    const QByteArray written = test::readFile(configPath());
    // Bytes are compared, not parsed values, so key order and spacing must come back as written
    // too.
    EXPECT_TRUE(written.contains(badEntry)) << written.toStdString();
    EXPECT_TRUE(written.contains(keptRecord)) << written.toStdString();
    EXPECT_EQ(QDir(QFileInfo(configPath()).absolutePath()).entryList({"*unreadable*"}), QStringList())
        << "nothing was moved aside";
    const AgentEditableModuleConfigPayload file = fileOnDisk();
    EXPECT_EQ(file.recordsByProjectPath.value(project), store.agentEditableModulesByProjectPath().value(project));
    EXPECT_EQ(file.recordsByProjectPath.value(project).value(0).id, legacyIdentifierUUID("p1"));
    const auto log = file.auditLogByProjectPath.value_or(AgentEditableModuleAuditLogByProject()).value(other);
    // These are the new clear and the good entry. The unreadable one is held apart, in its own
    // map, as raw bytes.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].action, Action::clear);
    EXPECT_EQ(file.undecodableAuditEntriesByProjectPath, (AgentEditableModuleUndecodableJsonByProject{{other, {badEntry}}}));
}

TEST_F(AgentEditableModuleStoreTest, ProjectKeyIsThePathOrTheLongestRelatedKey)
{
    struct Case {
        QStringList keys;
        QString path;
        QString key;
    };
    // A key is related when it equals the path, contains it or lies inside it, and the longest
    // such key wins. Whole folder names are compared, so "/a/bc" is unrelated to "/a/b". The path
    // is cleaned first: "/a/b/c/../c/" becomes "/a/b/c", which lies above "/a/b/c/d". With no
    // related key the cleaned path itself is used, so a project without records still gets one.
    const Case cases[] = {
        {{"/a/b"}, "/a/b/c", "/a/b"},
        {{"/a", "/a/b"}, "/a/b/c", "/a/b"},
        {{"/a/b/c"}, "/a", "/a/b/c"},
        {{"/a/b", "/a/bc"}, "/a/b/", "/a/b"},
        {{"/a/bc"}, "/a/b", "/a/b"},
        {{"/x/y", "/a/b/c/d"}, "/a/b/c/../c/", "/a/b/c/d"},
        {{}, "/z", "/z"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(store.resolvedAgentEditableModuleProjectKey(c.path, c.keys), c.key) << c.path.toStdString();
    EXPECT_FALSE(store.resolvedAgentEditableModuleProjectKey(std::nullopt, QStringList{"/a"}));
}

} // namespace
} // namespace qm
