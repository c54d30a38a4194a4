/*
 * Checks how a tool call is turned into a short name and a one-line detail. displayToolName()
 * picks the name from the tool and its input, looking into shell commands and parallel wrappers,
 * and summarizeToolInput() makes the detail. The helpers for splitting commands into segments and
 * tokens are also checked alone. Most checks are tables of input and expected text, run by one
 * loop that prints the case on failure.
 */
#include "agents/tool_call_display.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace qm::AgentContext {
namespace {

// Gives objects only: text that is malformed or holds an array would come back as an empty object,
// so the array case further down builds its QJsonArray directly.
QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

QJsonValue command(const QString &text)
{
    return QJsonObject{{QStringLiteral("command"), text}};
}

TEST(ToolCallDisplay, ShellToolsShowTheProgramTheyRun)
{
    struct Case {
        const char *name;
        QJsonValue input;
        const char *expected;
    };
    // The first segment that yields a program decides: "cd /repo && npm test" shows cd, but "A=1
    // B=2; make" has only assignments before the semicolon and shows make. Paths lose their
    // folders, so /usr/local/bin/pytest becomes pytest. An equals sign inside a path, as in
    // /opt/x=y/tool, does not make the word an assignment. A shell's -c or -lc is looked through,
    // sudo is not. The name of 30 letters is cut to 24 plus dots. Without a command the trimmed
    // tool name shows, and a blank name becomes "tool".
    const Case cases[] = {
        {"  Bash  ", command(QStringLiteral("ls -la")), "ls"},
        {"bash", command(QStringLiteral("cd /repo && npm test")), "cd"},
        {"exec_command", json(R"({"cmd":"FOO=1 BAR=2 /usr/local/bin/pytest -q"})"), "pytest"},
        {"bash", command(QStringLiteral("bash -lc 'git status'")), "git"},
        {"bash", command(QStringLiteral("bash -c sh -c zsh -lc make")), "make"},
        // Thousands of wrappers are not all unwrapped (that took minutes): the shell shows.
        {"bash", command(QStringLiteral("bash -c ").repeated(20000) + QStringLiteral("ls")), "bash"},
        {"shell_command", command(QStringLiteral("./scripts/build.sh:fast")), "build.sh"},
        {"bash", command(QStringLiteral("sudo git push")), "sudo"},
        {"bash", command(QStringLiteral("sh -c")), "sh"},
        {"bash", command(QStringLiteral("A=1 B=2; make")), "make"},
        {"bash", command(QStringLiteral("/opt/x=y/tool --flag")), "tool"},
        {"bash", command(QStringLiteral("(cd web; npm ci)")), "npm"},
        {"bash", command(QStringLiteral("-x")), "-x"},
        {"bash", command(QStringLiteral("abcdefghijklmnopqrstuvwxyzabcd run")), "abcdefghijklmnopqrstuvwx..."},
        {"zsh", QJsonValue(QStringLiteral("{\"cmd\":\"git log\"}")), "git"},
        {"bash", json(R"({"timeout":5})"), "bash"},
        {"Read", json(R"({"file_path":"/src/app.ts"})"), "Read"},
        {"   ", QJsonValue(), "tool"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(displayToolName(QString::fromUtf8(c.name), c.input), QString::fromUtf8(c.expected)) << c.name;
}

TEST(ToolCallDisplay, ParallelWrappersShowTheToolsTheyWrap)
{
    // Five uses hold three different names once the "functions." prefix is gone, the repeat is
    // merged and the blank one skipped. The first is shown and the other two are counted, hence
    // "+2".
    const QJsonValue mixed = json(R"({"tool_uses":[{"recipient_name":"functions.exec_command"},
        {"recipient_name":"functions.read_file"},{"recipient_name":"functions.exec_command"},
        {"recipient_name":"apply_patch"},{"recipient_name":"  "}]})");
    EXPECT_EQ(displayToolName(QStringLiteral("multi_tool_use.parallel"), mixed), QStringLiteral("exec_command +2"));
    // Both names reduce to "shell", so a single distinct tool remains and no count is added.
    const QJsonValue same = json(R"({"tool_uses":[{"recipient_name":"functions.shell"},{"recipient_name":"shell"}]})");
    EXPECT_EQ(displayToolName(QStringLiteral("parallel"), same), QStringLiteral("shell"));
    EXPECT_EQ(displayToolName(QStringLiteral("multi_tool_use.parallel"), json("{}")),
              QStringLiteral("multi_tool_use.parallel"));
    // Nothing follows the last dot in this name, so the whole name is kept instead of an empty
    // one. An item that is not an object gives no name at all.
    EXPECT_EQ(extractedParallelToolDisplayName(json(R"({"tool_uses":[{"recipient_name":"..."}]})")),
              QStringLiteral("..."));
    EXPECT_EQ(extractedParallelToolDisplayName(json(R"({"tool_uses":[1]})")), std::nullopt);
}

TEST(ToolCallDisplay, DetailIsOneLineCutByCharacters)
{
    const QString ninetyFive(95, u'a');
    const QString hundred(100, u'b');
    struct Case {
        QJsonValue input;
        QString expected;
    };
    // An object is shown by one telling member, so "limit" is dropped beside "file_path"; with no
    // such member its compact JSON is shown. JSON text is read like an object, and text that fails
    // to parse stays as it is. Line feeds become spaces, but outer spaces remain. A labelled value
    // keeps 90 of its 95 characters, whereas plain text keeps 100: exactly 100 is left alone, and
    // 101 is cut and given dots.
    const Case cases[] = {
        {json(R"({"file_path":"/src/app.ts","limit":5})"), QStringLiteral("file_path: /src/app.ts")},
        {json(R"({"path":"src","pattern":"TODO"})"), QStringLiteral("path: src")},
        {QJsonValue(QStringLiteral("{\"path\":\"a\"}")), QStringLiteral("path: a")},
        {QJsonValue(QStringLiteral("{broken")), QStringLiteral("{broken")},
        {QJsonValue(QStringLiteral("  two\nlines  ")), QStringLiteral("  two lines  ")},
        {json(R"({"limit":5})"), QStringLiteral("{\"limit\":5}")},
        {json("{}"), QStringLiteral("{}")},
        {command(ninetyFive), QStringLiteral("command: ") + QString(90, u'a') + QStringLiteral("...")},
        {QJsonValue(hundred), hundred},
        {QJsonValue(hundred + u'c'), hundred + QStringLiteral("...")},
        // Cut by user-perceived characters: the flags are never split.
        {QJsonValue(QString(95, u'x') + QString(10, u'x').replace(u'x', QStringLiteral("🇩🇪"))),
         QString(95, u'x') + QString(5, u'x').replace(u'x', QStringLiteral("🇩🇪")) + QStringLiteral("...")},
        {QJsonArray{1, 2}, QStringLiteral("[1,2]")},
        {QJsonValue(7), QStringLiteral("7")},
        {QJsonValue(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(summarizeToolInput(c.input), c.expected) << c.expected.toStdString();
}

// A call that writes the agent's todo list shows its progress the way the todo card
// does, never the list's JSON with its raw statuses.
TEST(ToolCallDisplay, TodoListWritesShowTheirProgress)
{
    struct Case {
        QJsonValue input;
        QString expected;
    };
    const Case cases[] = {
        {json(R"({"todos":[{"content":"a","status":"completed","activeForm":"A"},)"
              R"({"content":"b","status":"in_progress"},{"content":"c","status":"pending"}]})"),
         QStringLiteral("1 of 3 done")},
        {json(R"({"todos":[]})"), QStringLiteral("0 of 0 done")},
        // Codex's update_plan arguments arrive as JSON text.
        {QJsonValue(QStringLiteral(R"({"explanation":"x","plan":[{"step":"a","status":"completed"},)"
                                   R"({"step":"b","status":"completed"}]})")),
         QStringLiteral("2 of 2 done")},
        // Not a list of items: shown as it is.
        {json(R"({"todos":"soon"})"), QStringLiteral(R"({"todos":"soon"})")},
        {json(R"({"plan":[1]})"), QStringLiteral(R"({"plan":[1]})")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(summarizeToolInput(c.input), c.expected) << c.expected.toStdString();
}

TEST(ToolCallDisplay, SegmentsAndTokens)
{
    // Segments are trimmed, and the blank one between the two semicolons is kept as an empty
    // string. Callers therefore have to expect empty segments.
    EXPECT_EQ(splitShellCommandSegments(QStringLiteral("a && b || c | d;  ;e")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                           QString(), QStringLiteral("e")}));
    // Unlike segments, tokens are never empty here: the tab, the double space and the outer spaces
    // leave nothing behind.
    EXPECT_EQ(shellTokens(QStringLiteral(" git\tlog  -1 ")),
              (QStringList{QStringLiteral("git"), QStringLiteral("log"), QStringLiteral("-1")}));
}

} // namespace
} // namespace qm::AgentContext
