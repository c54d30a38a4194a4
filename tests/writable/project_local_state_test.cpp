/*
 * Checks the state a project keeps in its .quillmarsh folder, and the approval decisions kept
 * apart from it in a file in the quillmarsh home folder. The tests plant or damage files on disk,
 * call the functions, then compare both the answers and the exact bytes left behind. Reads must
 * create nothing, and a write must not destroy content it could not read. Each test gets its own
 * project folder, but the home folder is shared and has to be emptied between tests.
 */
#include "writable/project_local_state.h"

#include "base/quillmarsh_storage_paths.h"
#include "base/uuid_text.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace ProjectLocalState;

class ProjectLocalStateTest : public ::testing::Test {
protected:
    // Without this an approvals file or a file moved aside by one test would be seen by the next,
    // which expects none or exactly one.
    void SetUp() override { QDir(quillmarshHomeDirectoryPath()).removeRecursively(); }
};

TEST_F(ProjectLocalStateTest, ProjectIdIsTrimmedTextAndEnsureReplacesOnlyABlankOne)
{
    const QString project = test::makeTempFolder();
    // Has to come before any write to the project, or the check that no folder appeared would
    // prove nothing.
    EXPECT_FALSE(currentProjectID(project));
    EXPECT_FALSE(QFile::exists(project + "/.quillmarsh")) << "reading never creates";

    test::writeFile(project + "/.quillmarsh/project-id", "  my-project\n");
    EXPECT_EQ(currentProjectID(project), "my-project");
    EXPECT_EQ(ensureProjectID(project), "my-project");

    // White space trims to nothing, so this counts as no id, and ensureProjectID may write over
    // it.
    test::writeFile(project + "/.quillmarsh/project-id", " \n\t");
    EXPECT_FALSE(currentProjectID(project));
    const std::optional<QString> created = ensureProjectID(project);
    ASSERT_TRUE(created);
    EXPECT_TRUE(uuidFromText(*created));
    EXPECT_EQ(*created, created->toUpper());
    EXPECT_EQ(test::readFile(project + "/.quillmarsh/project-id"), created->toUtf8()) << "no line end";
    EXPECT_EQ(currentProjectID(project + "/"), created);
}

TEST_F(ProjectLocalStateTest, SpellingsOfOneFolderShareItsStateAndDecision)
{
    const QString project = test::testHome() + "/code/app";
    QDir().mkpath(project);
    // Both spellings must come down to one key, the absolute path without slash or dot at the end.
    // The second decision then replaces the first, and the file holds a single entry instead of
    // two that disagree.
    setRepoLocalStateApproval(ApprovalStatus::declined, project + "/");
    setRepoLocalStateApproval(ApprovalStatus::approved, "~/code/./app");
    EXPECT_EQ(repoLocalStateApproval(project), ApprovalStatus::approved);
    EXPECT_EQ(test::readFile(approvalsFilePath()),
              QByteArray("{\"repoLocalStateByProjectPath\":{\"") + project.toUtf8() + "\":\"approved\"}}");

    EXPECT_FALSE(hasRepoLocalState(project));
    persistAgentBrief("  \n", "~/code/app/", QString());
    EXPECT_TRUE(QFileInfo(project + "/.quillmarsh").isDir()) << "the folder is made even for a blank brief";
    EXPECT_FALSE(QFile::exists(project + "/.quillmarsh/brief.md"));
    EXPECT_TRUE(hasRepoLocalState(project));
}

TEST_F(ProjectLocalStateTest, APlainFileNamedQuillmarshCountsAsStateButHoldsNothing)
{
    const QString project = test::makeTempFolder();
    test::writeFile(project + "/.quillmarsh", "not a folder");
    EXPECT_TRUE(hasRepoLocalState(project));
    EXPECT_TRUE(ensureProjectID(project)) << "an id is still handed out";
    EXPECT_FALSE(currentProjectID(project));
    // The folder cannot be made where a plain file stands, so the write fails and leaves that file
    // as it was.
    EXPECT_EQ(persistAgentBrief("text", project, QString()), AgentBriefWriteResult::failed);
    EXPECT_EQ(test::readFile(project + "/.quillmarsh"), "not a folder");
}

TEST_F(ProjectLocalStateTest, AnUnreadableApprovalsFileIsNoDecisionAndIsMovedAsideOnTheNextDecision)
{
    const QString first = test::makeTempFolder();
    const QString second = test::makeTempFolder();
    // One unknown value, "maybe", spoils the whole file: even the well-formed approval of the
    // first project is not taken from it.
    const QByteArray unreadable = "{\"repoLocalStateByProjectPath\":{\"" + first.toUtf8() + "\":\"approved\",\""
        + second.toUtf8() + "\":\"maybe\"}}";
    test::writeFile(approvalsFilePath(), unreadable);
    EXPECT_FALSE(repoLocalStateApproval(first));

    setRepoLocalStateApproval(ApprovalStatus::declined, second);
    EXPECT_EQ(repoLocalStateApproval(second), ApprovalStatus::declined);
    // The new file starts empty and takes over nothing from the damaged one, so the first project
    // has to be decided again.
    EXPECT_FALSE(repoLocalStateApproval(first));
    const QStringList aside = QDir(quillmarshHomeDirectoryPath())
                                  .entryList({"repo-local-state-approvals.unreadable-*.json"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::readFile(quillmarshHomeDirectoryPath() + '/' + aside[0]), unreadable);
}

TEST_F(ProjectLocalStateTest, BriefThatIsNotUtf8ReadsAsUnreadableAndIsNotReplaced)
{
    const QString project = test::makeTempFolder();
    // The byte e9 opens a three-byte sequence in UTF-8, and the space after it cannot continue
    // one, so decoding fails.
    const QByteArray latin1 = "Caf\xe9 notes\n";
    test::writeFile(project + "/.quillmarsh/brief.md", latin1);
    EXPECT_EQ(readAgentBriefFile(project).state, AgentBriefFile::State::unreadable);
    EXPECT_FALSE(loadAgentBrief(project));
    EXPECT_EQ(persistAgentBrief("new", project, QString()), AgentBriefWriteResult::conflict);
    EXPECT_EQ(persistAgentBrief("", project, QString()), AgentBriefWriteResult::conflict);
    EXPECT_EQ(test::readFile(project + "/.quillmarsh/brief.md"), latin1);

    test::writeFile(project + "/.quillmarsh/brief.md", "  Café\n");
    const AgentBriefFile brief = readAgentBriefFile(project);
    EXPECT_EQ(brief.state, AgentBriefFile::State::text);
    EXPECT_EQ(brief.text, QStringLiteral("  Café\n")) << "untrimmed";
    ASSERT_TRUE(brief.modifiedAt);
    EXPECT_NEAR(brief.modifiedAt->secondsSince(Date::now()), 0.0, 60.0);
}

TEST_F(ProjectLocalStateTest, AbsentOrEmptyPathReadsNothingAndWritesNothing)
{
    // Covers both no path and a path that is a null string; neither may be taken for the current
    // directory.
    for (const std::optional<QString> &path : {std::optional<QString>(), std::optional<QString>(QString())}) {
        EXPECT_FALSE(currentProjectID(path));
        EXPECT_FALSE(hasRepoLocalState(path));
        EXPECT_FALSE(ensureProjectID(path));
        EXPECT_FALSE(loadAgentBrief(path));
        EXPECT_FALSE(repoLocalStateApproval(path));
        setRepoLocalStateApproval(ApprovalStatus::approved, path);
        // With nowhere to write, the result is unchanged, neither failed nor conflict.
        EXPECT_EQ(persistAgentBrief("text", path, QString()), AgentBriefWriteResult::unchanged);
    }
    EXPECT_FALSE(QFile::exists(approvalsFilePath()));
}

} // namespace
} // namespace qm
