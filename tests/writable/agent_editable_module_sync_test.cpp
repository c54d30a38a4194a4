/*
 * Drives one store through its public calls and compares the places that hold the same text: the
 * records in memory, the JSON file in the home directory, and the brief in a project's
 * `.quillmarsh` folder. A test changes one of them, often behind the store's back with agentWrites
 * or test::writeFile, then runs a sync, poll, refresh or write and checks which side won. The
 * project in focus comes from currentPath; after it changes, a sync or a write has to run before
 * the current records are read. Edits of the brief flow into the record and from there to the JSON
 * file, while writes through the store flow outwards to both files.
 */
#include "agent_editable_module_fixture.h"
#include "support/event_loop_wait.h"

#include "writable/writable_files.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace qm {
namespace {

using Mode = AgentEditableModuleWriteMode;
using ProjectLocalState::ApprovalStatus;

// How editors and agents usually save: a new file renamed over the old one.
void agentWrites(const QString &path, const QByteArray &bytes)
{
    // The temporary file sits beside its target because rename works only within one file system.
    // The rename swaps the whole text in at once, so a reader finds the old bytes or the new ones,
    // not half a file.
    test::writeFile(path + ".agent-tmp", bytes);
    ASSERT_EQ(::rename(QFile::encodeName(path + ".agent-tmp").constData(), QFile::encodeName(path).constData()), 0);
}

// Puts a chosen date on the file, so a test can set its distance from a record's date exactly
// instead of waiting for time to pass.
void setModificationDate(const QString &path, Date date)
{
    QFile file(path);
    // ReadWrite keeps the content; WriteOnly alone would cut the file to zero bytes and turn a
    // change of date into an edit.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(date.toDateTime(), QFileDevice::FileModificationTime));
}

// Gives bare file names, so callers put the home directory in front before reading one. The
// pattern's star covers the part of the name that differs between one moved file and the next.
QStringList setAsideFiles()
{
    return QDir(quillmarshHomeDirectoryPath()).entryList({"agent-editable-module.unreadable-*.json"}, QDir::Files);
}

class AgentEditableModuleSyncTest : public test::AgentEditableModuleFixture {
protected:
    // A focused project whose brief lives in the repository, holding `text`.
    void approvedProjectWithBrief(const QString &text)
    {
        focusProject();
        // With the approval in place, the write below puts its text into the brief by itself. The
        // last check makes sure of that, so tests start with record and brief equal.
        ProjectLocalState::setRepoLocalStateApproval(ApprovalStatus::approved, project);
        ASSERT_TRUE(write(Mode::replace, text).succeeded());
        ASSERT_EQ(test::readFile(briefPath()), text.toUtf8());
    }
    // Needs a selected record, as the result is dereferenced without a check. Take a copy to
    // compare states before and after a call.
    const AgentEditableModuleRecord &brief() const { return *store.agentEditableModuleRecord(); }
};

// A sync or a write raises the prompt for a project without an answer, and either answer lowers
// it. The answer belongs to one project: after the first is declined, the second still asks.
TEST_F(AgentEditableModuleSyncTest, PromptsOnlyForUndecidedProjectsWithoutLocalState)
{
    focusProject();
    store.syncAgentEditableModuleForCurrentProject();
    EXPECT_TRUE(store.shouldPromptForRepoLocalStateApproval());
    ASSERT_TRUE(write(Mode::replace, "Keep this global").succeeded());
    store.answerRepoLocalStateApproval(ApprovalStatus::declined);
    // Syncing again after the answer shows that it holds: the question does not return and no
    // folder appears.
    store.syncAgentEditableModuleForCurrentProject();
    EXPECT_FALSE(store.shouldPromptForRepoLocalStateApproval());
    EXPECT_FALSE(QFile::exists(project + "/.quillmarsh"));

    const QString second = test::makeTempFolder("second");
    currentPath = second;
    // Written before the question is answered, so the text has only the record to live in.
    // Approval then creates the brief from it, along with the project ID.
    ASSERT_TRUE(write(Mode::replace, "Local brief").succeeded());
    EXPECT_TRUE(store.shouldPromptForRepoLocalStateApproval());
    store.answerRepoLocalStateApproval(ApprovalStatus::approved);
    EXPECT_FALSE(store.shouldPromptForRepoLocalStateApproval());
    EXPECT_TRUE(ProjectLocalState::currentProjectID(second));
    EXPECT_EQ(test::readFile(second + "/.quillmarsh/brief.md"), "Local brief");

    // An existing `.quillmarsh` is used even when the user once declined.
    const QString third = test::makeTempFolder("third");
    test::writeFile(third + "/.quillmarsh/brief.md", "From the repository\n");
    ProjectLocalState::setRepoLocalStateApproval(ApprovalStatus::declined, third);
    currentPath = third;
    store.syncAgentEditableModuleForCurrentProject();
    EXPECT_FALSE(store.shouldPromptForRepoLocalStateApproval());
    EXPECT_EQ(store.agentEditableModuleRecord()->content, "From the repository\n");
    EXPECT_TRUE(ProjectLocalState::currentProjectID(third));

    // Without a project the getters for the current project turn empty. The map of all projects is
    // separate and can stay filled, as the refresh test further down shows.
    currentPath.reset();
    store.syncAgentEditableModuleForCurrentProject();
    EXPECT_FALSE(store.shouldPromptForRepoLocalStateApproval());
    EXPECT_TRUE(store.agentEditableModuleRecords().isEmpty());
    EXPECT_FALSE(store.agentEditableModuleRecord());
    EXPECT_FALSE(store.selectedAgentEditableModuleID());
    EXPECT_TRUE(store.agentEditableModuleAuditEntries().isEmpty());
}

TEST_F(AgentEditableModuleSyncTest, AnAgentsEditOfTheBriefBecomesAUserRevision)
{
    approvedProjectWithBrief("old");
    // Kept as a plain number, so the later checks count from here: one step for the new text, and
    // still one after two more syncs that bring only dates.
    const qint64 revision = brief().revision;

    agentWrites(briefPath(), "new text\n");
    store.syncAgentEditableModuleForCurrentProject();
    EXPECT_EQ(brief().content, "new text\n");
    EXPECT_EQ(brief().revision, revision + 1);
    EXPECT_EQ(brief().updatedBy, AgentEditableModuleWriter::user());
    // The record takes the date of the file, not the time of the sync. Later syncs compare the two
    // dates to tell whether the brief has moved on.
    EXPECT_EQ(brief().updatedAt, fileModificationDate(briefPath()));
    EXPECT_EQ(fileOnDisk().recordsByProjectPath.value(project).value(0), brief());

    // The same text again, dated within a second: nothing changes, nothing is written.
    const QByteArray saved = test::readFile(configPath());
    const std::optional<Date> savedAt = fileModificationDate(configPath());
    agentWrites(briefPath(), "new text\n");
    // The rename gave the brief a fresh date. Half a second from the record's date puts it back
    // inside the tolerance.
    setModificationDate(briefPath(), brief().updatedAt.addingSeconds(0.5));
    store.syncAgentEditableModuleForCurrentProject();
    EXPECT_EQ(brief().revision, revision + 1);
    EXPECT_EQ(fileModificationDate(configPath()), savedAt);
    EXPECT_EQ(test::readFile(configPath()), saved);

    // Dated further away: the date follows the file, the revision stays.
    const Date earlier = brief().updatedAt.addingSeconds(-10);
    // Ten seconds back rather than forward, which shows that the record follows the file's date
    // even when that is the older one.
    setModificationDate(briefPath(), earlier);
    store.syncAgentEditableModuleForCurrentProject();
    EXPECT_EQ(brief().revision, revision + 1);
    EXPECT_EQ(brief().updatedAt, fileModificationDate(briefPath()));
    // Leaves a millisecond of room, because the date passed through QDateTime, which counts whole
    // milliseconds.
    EXPECT_NEAR(brief().updatedAt.secondsSince(earlier), 0.0, 0.001);
    EXPECT_EQ(fileOnDisk().recordsByProjectPath.value(project).value(0), brief());
}

TEST_F(AgentEditableModuleSyncTest, ABriefWithoutARecordBecomesTheFirstAndSelectedRecord)
{
    focusProject();
    AgentEditableModuleRecord list;
    list.id = QUuid::createUuid();
    list.name = "Agent Brief";
    list.scopeKey = project;
    // A checklist does not stand in for the brief, even under the brief's usual name. The sync
    // therefore has to add a markdown record of its own.
    list.contentFormat = AgentEditableModuleContentFormat::checklist;
    list.updatedAt = Date::now();
    // The list goes in through the file and a load, so memory and disk agree before the brief
    // appears.
    test::writeFile(configPath(), AgentEditableModuleConfigPayload{3, {{project, {list}}}, {}, {}}.encoded());
    store.loadAgentEditableModuleConfiguration();
    test::writeFile(briefPath(), "# Brief\n");

    store.syncAgentEditableModuleForCurrentProject();
    const auto &records = store.agentEditableModuleRecords();
    ASSERT_EQ(records.size(), 2);
    // "Agent Brief" is taken by the checklist, so the new record gets the next free name. It goes
    // in front of the list and becomes the selection, and the checklist stays as it was.
    EXPECT_EQ(records[0].name, "Agent Brief 2");
    EXPECT_EQ(records[0].contentFormat, AgentEditableModuleContentFormat::markdown);
    EXPECT_EQ(records[0].content, "# Brief\n");
    EXPECT_EQ(records[0].revision, 1);
    EXPECT_EQ(records[1], list);
    EXPECT_EQ(store.selectedAgentEditableModuleID(), records[0].id);
    EXPECT_EQ(fileOnDisk().recordsByProjectPath.value(project), records);
}

// A missing brief is not read as an edit to empty text: while the record has content, the sync
// restores the file. Clear is the way to remove it. An empty record without a file is then a
// settled state that further syncs leave alone.
TEST_F(AgentEditableModuleSyncTest, ADeletedBriefIsWrittenBackAndClearDeletesIt)
{
    approvedProjectWithBrief("keep me");
    QFile::remove(briefPath());
    store.syncAgentEditableModuleForCurrentProject();
    EXPECT_EQ(test::readFile(briefPath()), "keep me");

    ASSERT_TRUE(write(Mode::clear, QString(), brief().revision).succeeded());
    EXPECT_FALSE(QFile::exists(briefPath()));
    // A copy, so that the last check compares the state before the sync with the state after it.
    const AgentEditableModuleRecord cleared = brief();
    EXPECT_TRUE(cleared.content.isEmpty());
    store.syncAgentEditableModuleForCurrentProject();
    EXPECT_FALSE(QFile::exists(briefPath()));
    EXPECT_EQ(brief(), cleared);
}

TEST_F(AgentEditableModuleSyncTest, AnEditOfTheBriefReachesTheRecordWithinOnePollInterval)
{
    // No sync is called in this test. The edit has to arrive through polling while
    // processEventsUntil runs the event loop.
    store.setPollInterval(std::chrono::milliseconds(50));
    approvedProjectWithBrief("before");
    store.startAgentEditableModulePolling();

    agentWrites(briefPath(), "written by an agent\n");
    EXPECT_TRUE(test::processEventsUntil([this] { return brief().content == "written by an agent\n"; }));
    EXPECT_EQ(brief().updatedBy.source, AgentEditableModuleWriterSource::user);
    EXPECT_EQ(fileOnDisk().recordsByProjectPath.value(project).value(0), brief());
}

TEST_F(AgentEditableModuleSyncTest, AnotherProgramsRewriteOfTheFileReachesMemoryThroughTheWatcher)
{
    // With an hour between polls, the timer cannot be what brings the change in, which leaves the
    // watcher.
    store.setPollInterval(std::chrono::hours(1));
    focusProject();
    ASSERT_TRUE(write(Mode::replace, "mine").succeeded());
    store.startAgentEditableModuleWatcher();
    store.startAgentEditableModulePolling();
    ASSERT_TRUE(store.isWatchingAgentEditableModuleFolder());

    // Starts from the payload on disk, so the one record is all that differs. The final comparison
    // of the whole map shows that memory took over the file's state.
    AgentEditableModuleConfigPayload other = fileOnDisk();
    other.recordsByProjectPath[project][0].content = "theirs";
    other.recordsByProjectPath[project][0].revision += 1;
    agentWrites(configPath(), other.encoded());
    EXPECT_TRUE(test::processEventsUntil([this] { return brief().content == "theirs"; }));
    EXPECT_EQ(store.agentEditableModulesByProjectPath(), other.recordsByProjectPath);
}

TEST_F(AgentEditableModuleSyncTest, AnUndecodableFileLeavesMemoryAndIsMovedAsideByTheNextSave)
{
    focusProject();
    ASSERT_TRUE(write(Mode::replace, "mine").succeeded());
    const AgentEditableModuleRecordsByProject remembered = store.agentEditableModulesByProjectPath();

    test::writeFile(configPath(), "{\"recordsByProjectPath\": {\"/p\": [");
    store.syncAgentEditableModuleForCurrentProject();
    store.startAgentEditableModulePolling(); // takes the current fingerprint
    // One byte longer than the first broken text, so the fingerprint differs even if both writes
    // carry the same date, and the poll has a reason to read the file.
    test::writeFile(configPath(), "{\"recordsByProjectPath\": {\"/p\": [ ");
    store.pollAgentEditableModuleConfiguration();
    EXPECT_EQ(store.agentEditableModulesByProjectPath(), remembered);
    EXPECT_EQ(brief().content, "mine");
    EXPECT_TRUE(setAsideFiles().isEmpty()) << "reading never changes the file";

    // The append builds on the "mine" still in memory, giving "mine", a blank line and "more". The
    // unreadable bytes are moved to a file of their own before the new one takes their place.
    ASSERT_TRUE(write(Mode::append, "more").succeeded());
    ASSERT_EQ(setAsideFiles().size(), 1);
    EXPECT_EQ(test::readFile(quillmarshHomeDirectoryPath() + '/' + setAsideFiles()[0]),
              "{\"recordsByProjectPath\": {\"/p\": [ ");
    EXPECT_EQ(fileOnDisk().recordsByProjectPath.value(project).value(0).content, "mine\n\nmore");

    // A fresh start on an undecodable file starts empty and keeps the file until a save.
    test::writeFile(configPath(), "[1,2,3]");
    // The text is valid JSON but an array, so it fails as a configuration and not as syntax. A new
    // store has no earlier records to fall back on.
    AgentEditableModuleStore fresh;
    fresh.loadAgentEditableModuleConfiguration();
    EXPECT_TRUE(fresh.agentEditableModulesByProjectPath().isEmpty());
    EXPECT_EQ(test::readFile(configPath()), "[1,2,3]");
}

TEST_F(AgentEditableModuleSyncTest, ABriefThatIsNotUtf8IsLeftAloneOnBothSides)
{
    approvedProjectWithBrief("text");
    // In UTF-8 the byte e9 opens a sequence of three, and the line feed cannot continue it, so the
    // text does not decode.
    const QByteArray latin1 = "Caf\xe9\n";
    agentWrites(briefPath(), latin1);
    store.syncAgentEditableModuleForCurrentProject();
    EXPECT_EQ(brief().content, "text");
    EXPECT_EQ(test::readFile(briefPath()), latin1);

    // Clear normally deletes the brief. Here it empties only the record, because the file holds
    // bytes the store could not take over.
    ASSERT_TRUE(write(Mode::clear).succeeded());
    EXPECT_TRUE(brief().content.isEmpty());
    EXPECT_EQ(test::readFile(briefPath()), latin1);
}

TEST_F(AgentEditableModuleSyncTest, AWriteNeverLosesAnEditThatReachedTheDiskFirst)
{
    approvedProjectWithBrief("v1");
    // The agent's edit lands before any sync has taken it over.
    agentWrites(briefPath(), "agent v2");
    // The brief no longer holds "v1", so the export is refused. The write still returns "user v2"
    // as its result, then the agent's text is taken in as the next revision, all before the call
    // returns.
    const auto result = write(Mode::replace, "user v2");
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(result.record->content, "user v2");

    EXPECT_EQ(test::readFile(briefPath()), "agent v2");
    EXPECT_EQ(brief().content, "agent v2");
    EXPECT_EQ(brief().revision, result.record->revision + 1);
    EXPECT_EQ(store.agentEditableModuleAuditEntries().value(0).revision, result.record->revision)
        << "the refused export still leaves the user's write in the log";
    EXPECT_EQ(fileOnDisk().recordsByProjectPath.value(project).value(0), brief());
}

TEST_F(AgentEditableModuleSyncTest, RefreshFollowsTheFileForTheCurrentProject)
{
    focusProject();
    ASSERT_TRUE(write(Mode::replace, "x").succeeded());
    QFile::remove(configPath());
    // A missing file counts as an empty configuration and clears memory, unlike an undecodable
    // one, which leaves memory alone.
    store.refreshAgentEditableModuleCurrentProjectFromDiskIfNeeded();
    EXPECT_TRUE(store.agentEditableModulesByProjectPath().isEmpty());
    EXPECT_TRUE(store.agentEditableModuleAuditLogByProjectPath().isEmpty());

    // Without a project, the file is adopted whenever memory holds anything.
    ASSERT_TRUE(write(Mode::replace, "y").succeeded());
    const AgentEditableModuleConfigPayload saved = fileOnDisk();
    currentPath.reset();
    AgentEditableModuleConfigPayload other = saved;
    // A second project in the file shows that the whole map is adopted, not just one project's
    // list. The current records stay empty, since no project is in focus.
    other.recordsByProjectPath.insert("/elsewhere", saved.recordsByProjectPath.value(project));
    agentWrites(configPath(), other.encoded());
    store.syncAgentEditableModuleForCurrentProject();
    EXPECT_EQ(store.agentEditableModulesByProjectPath(), other.recordsByProjectPath);
    EXPECT_TRUE(store.agentEditableModuleRecords().isEmpty());
}

TEST_F(AgentEditableModuleSyncTest, FingerprintCoversTheFileAndTheCurrentBrief)
{
    AgentEditableModuleStore withoutFile(std::nullopt);
    EXPECT_FALSE(withoutFile.currentAgentEditableModuleFileFingerprint());

    // A missing file still yields a part, made of zeros, so creating the file changes the
    // fingerprint. Only a store without a file path has none at all.
    EXPECT_EQ(store.currentAgentEditableModuleFileFingerprint(), "config:0:0.0:0");
    // The trailing slash is dropped before the path enters the fingerprint, so two spellings of a
    // folder do not look like a change.
    currentPath = project + "/";
    EXPECT_EQ(store.currentAgentEditableModuleFileFingerprint(),
              "config:0:0.0:0|project:" + project + "|brief:0:0.0:0");
    test::writeFile(briefPath(), "b");
    // The last number is the size in bytes, 1 for "b".
    EXPECT_TRUE(store.currentAgentEditableModuleFileFingerprint()->endsWith(":1"));
}

} // namespace
} // namespace qm
