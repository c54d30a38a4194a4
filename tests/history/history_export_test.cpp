/*
 * Checks the text and bytes that the history export gives: suggested file names, Markdown for
 * spans and for actions, and JSON for both. Most golden texts start from threeSpans(), go through
 * HistoryDerivations::actionEvents when actions are wanted, and reach markdownExport or exportData
 * with viewFilters(), a given "now" and a given locale. A change to those spans or filters
 * therefore changes several expected texts at once. Tests whose expectations hold clock times or
 * dates set a ScopedTimeZone before they build their first date. The last test compares exportData
 * with one-pass encoding of the same lists.
 */
#include "history_window_test_support.h"

#include "history/history_derivations.h"
#include "history/history_export.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::historyEntry;
using test::localDate;

// Passed to the calls explicitly, so that month names and AM/PM do not depend on the locale of the
// machine that runs the tests.
const QLocale english(QLocale::English, QLocale::UnitedStates);

TEST(HistoryExportFileName, SlugOfTheTitleAndTheLocalDate)
{
    test::ScopedTimeZone zone("UTC");
    const Date march3 = localDate(2025, 3, 3, 12);
    struct Case {
        QString title;
        HistoryExportFormat format;
        QString name;
    };
    // Letters are lower-cased and each space becomes one hyphen, so two spaces give "a--b".
    // Punctuation, tabs and line feeds are dropped without a hyphen: "API/Web" gives "apiweb".
    // Letters outside ASCII stay. A title with nothing left, such as "!!!", loses its hyphen too,
    // so the name has no empty part.
    const Case cases[] = {
        {"My API", HistoryExportFormat::markdown, "quillmarsh-history-my-api-Mar 3, 2025.md"},
        {"Quarterly review: API/Web", HistoryExportFormat::markdown,
         "quillmarsh-history-quarterly-review-apiweb-Mar 3, 2025.md"},
        {"!!!", HistoryExportFormat::json, "quillmarsh-history-Mar 3, 2025.json"},
        {"a  b", HistoryExportFormat::json, "quillmarsh-history-a--b-Mar 3, 2025.json"},
        {"tab\there\nnow", HistoryExportFormat::json, "quillmarsh-history-tabherenow-Mar 3, 2025.json"},
        {QString::fromUtf8("Café Ωmega 東京"), HistoryExportFormat::markdown,
         QString::fromUtf8("quillmarsh-history-café-ωmega-東京-Mar 3, 2025.md")},
        {"history-actions", HistoryExportFormat::json, "quillmarsh-history-history-actions-Mar 3, 2025.json"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(suggestedFilename(c.title, c.format, march3, english), c.name) << c.title.toStdString();
    // A locale whose date has slashes gets hyphens.
    EXPECT_EQ(suggestedFilename("x", HistoryExportFormat::json, march3, QLocale(QLocale::Portuguese, QLocale::Portugal)),
              "quillmarsh-history-x-3-03-2025.json");
}

// Three spans: Claude Code in tmux with a commit, a renamed file and a two-line tool
// detail; a Codex App span; and one still open.
QList<HistoryTimelineEntry> threeSpans()
{
    // 3900 seconds from 9:00 end the span at 10:05, which reads as "1h 5m".
    HistoryTimelineEntry claude =
        historyEntry(QStringLiteral("11111111-1111-4111-8111-111111111111"), localDate(2025, 3, 3, 9, 0), 3900);
    claude.currentPath = QStringLiteral("/work/api/src");
    // The span's focusSource stays tmux, as the JSON test reads back, yet Markdown names its
    // source "Claude Code". The open span below, which is given no command here, reads "tmux".
    claude.currentCommand = QStringLiteral("claude");
    claude.focusTitle = QStringLiteral("main:0.1");
    claude.sessionName = QStringLiteral("main");
    claude.windowIndex = QStringLiteral("0");
    claude.paneIndex = QStringLiteral("1");
    claude.endedBecause = QStringLiteral("focus_changed");
    claude.commitActivities = {{QStringLiteral("abc123"), QStringLiteral("Fix the parser")}};
    // Markdown shows just the new name of a rename: "old.txt -> new.txt" with code R becomes
    // "new.txt [Renamed]".
    claude.gitActivities = {{QStringLiteral("g1"), QStringLiteral("old.txt -> new.txt"), QStringLiteral("R"),
                             std::nullopt, std::nullopt, std::nullopt}};
    // The tool call has a time of its own, 9:10, so as an action it sorts after the span's start.
    // The second line of its detail would be a Markdown heading if it were written at the left
    // margin.
    claude.toolActivities = {{QStringLiteral("t1"), localDate(2025, 3, 3, 9, 10), QStringLiteral("Bash"),
                              QStringLiteral("make\n# not a heading"), QStringLiteral("succeeded")}};
    // One for each list filled above; keep them in step when an activity is added, because the
    // summary "1 commit, 1 file, 1 tool call" is expected to agree with both.
    claude.commitDelta = claude.gitStatusDelta = claude.toolCallDelta = 1;

    // The empty path gives the heading "Unknown Project". At 59.5 seconds the duration reads "1m",
    // while the end is still within the minute 8:00, so start and end print alike.
    HistoryTimelineEntry codex =
        historyEntry(QStringLiteral("22222222-2222-4222-8222-222222222222"), localDate(2025, 3, 3, 8, 0), 59.5, "");
    codex.focusSource = FocusSourceKind::codex;
    codex.appBundleID = QStringLiteral("com.openai.codex");

    // Without an end the span runs up to the export's "now": with 11:30 it reads "to Now" and
    // "30m".
    HistoryTimelineEntry open = historyEntry(QStringLiteral("33333333-3333-4333-8333-333333333333"),
                                             localDate(2025, 3, 3, 11, 0), std::nullopt, "/work/web");
    // Newest first. The exports keep this order, and the JSON test relies on it when it takes
    // entry 1 as the Claude span and entry 2 as the Codex one.
    return {open, claude, codex};
}

HistoryExportFilters viewFilters()
{
    // The event filter and the project keep their defaults, which export as "All Activity" and as
    // no project lines.
    HistoryExportFilters f;
    f.dateRange = HistoryDateRangePreset::last7Days;
    // The exports list these as Claude Desktop, Codex App, tmux, not in the order given here.
    f.sources = {FocusSourceKind::tmux, FocusSourceKind::codex, FocusSourceKind::claudeDesktop};
    return f;
}

TEST(HistoryExportMarkdown, FocusSpansGolden)
{
    test::ScopedTimeZone zone("UTC");
    const Date now = localDate(2025, 3, 3, 11, 30);
    const QString expected = QStringLiteral(
        "# Quillmarsh History Export\n"
        "\n"
        "- Exported: Mar 3, 2025, 11:30\u202FAM\n"
        "- Range: Last 7 Days\n"
        "- Event Filter: All Activity\n"
        "- Sources: Claude Desktop, Codex App, tmux\n"
        "\n"
        "## web\n"
        "\n"
        "- Source: tmux\n"
        "- Time: Mar 3, 11:00\u202FAM to Now\n"
        "- Duration: 30m\n"
        "- Summary: Focus span\n"
        "\n"
        "## api\n"
        "\n"
        "- Source: Claude Code\n"
        "- Time: Mar 3, 9:00\u202FAM to Mar 3, 10:05\u202FAM\n"
        "- Duration: 1h 5m\n"
        "- Path: /work/api/src\n"
        "- Command: claude\n"
        "- Focus: main:0.1\n"
        "- Summary: 1 commit, 1 file, 1 tool call\n"
        "- Commits:\n"
        "  - Fix the parser\n"
        "- Files:\n"
        "  - new.txt [Renamed]\n"
        "- Tools:\n"
        "  - Bash: make\n"
        "        # not a heading\n"
        "\n"
        "## Unknown Project\n"
        "\n"
        "- Source: Codex App\n"
        "- Time: Mar 3, 8:00\u202FAM to Mar 3, 8:00\u202FAM\n"
        "- Duration: 1m\n"
        "- Summary: Focus span\n");
    EXPECT_EQ(markdownExport(threeSpans(), viewFilters(), now, english), expected);

    // A selected project adds its lines; no source reads "None".
    HistoryExportFilters scoped = viewFilters();
    scoped.projectName = QStringLiteral("api");
    scoped.projectPath = QStringLiteral("/work/api");
    scoped.sources.clear();
    // markdownExport takes spans or actions, so the empty list has to name its type. With no
    // entries the text ends right after the header lines.
    const QString header = markdownExport(QList<HistoryTimelineEntry>{}, scoped, now, english);
    EXPECT_TRUE(header.endsWith("- Project: api\n- Path: /work/api\n- Sources: None\n")) << header.toStdString();
}

TEST(HistoryExportMarkdown, ActionsGoldenEndsWithoutLineFeed)
{
    test::ScopedTimeZone zone("UTC");
    const Date now = localDate(2025, 3, 3, 11, 30);
    const auto actions = HistoryDerivations::actionEvents(threeSpans(), HistoryEventFilter::all, std::nullopt);
    // The tool call comes first at 9:10; the file and the commit carry no time of their own and
    // take the span's start, 9:00. The open and Codex spans have no activities and add nothing.
    // Unlike the span export, this header has no Sources line and the text has no closing line
    // feed.
    const QString expected = QStringLiteral(
        "# Quillmarsh Action Timeline Export\n"
        "\n"
        "- Exported: Mar 3, 2025, 11:30\u202FAM\n"
        "- Range: Last 7 Days\n"
        "- Event Filter: All Activity\n"
        "\n"
        "- Mar 3, 9:10\u202FAM  Tool: Bash\n"
        "  make\n"
        "      # not a heading\n"
        "  main:0.1\n"
        "- Mar 3, 9:00\u202FAM  File: Renamed new.txt\n"
        "- Mar 3, 9:00\u202FAM  Commit: Fix the parser\n"
        "  main:0.1");
    EXPECT_EQ(markdownExport(actions, viewFilters(), now, english), expected);
}

TEST(HistoryExportMarkdown, FilesNameTheirStatusInWords)
{
    test::ScopedTimeZone zone("UTC");
    HistoryTimelineEntry e = historyEntry(test::uuid(1), localDate(2025, 3, 3, 9), 60);
    // The codes the focus snapshots record; "?" would read as "unknown".
    e.gitActivities = {{"g1", "notes.txt", "?"}, {"g2", "app.py", "M"}, {"g3", "lib.py", "S"}, {"g4", "gone.py", "D"}};
    const QString text = markdownExport({e}, viewFilters(), localDate(2025, 3, 3, 10), english);
    EXPECT_TRUE(text.contains("- Files:\n"
                              "  - notes.txt [Untracked]\n"
                              "  - app.py [Modified]\n"
                              "  - lib.py [Staged]\n"
                              "  - gone.py [Deleted]\n"))
        << text.toStdString();
}

TEST(HistoryExportMarkdown, LineBreaksInValuesStayInsideTheirItem)
{
    test::ScopedTimeZone zone("UTC");
    // The heading comes from the last part of the path, here "a\nb", whose line break has to
    // become a space.
    HistoryTimelineEntry e = historyEntry(test::uuid(1), localDate(2025, 3, 3, 9), 60, "/work/a\nb");
    // Mixes the three kinds of line break. "\r\n" counts as one break, the empty line stays empty
    // without indentation, and the final line feed adds no line. The indentation keeps "- four"
    // from becoming an item of its own.
    e.focusTitle = QStringLiteral("one\r\ntwo\rthree\n\n- four\n");
    e.todoHighlights = {QStringLiteral("## x")};
    const QString text = markdownExport({e}, viewFilters(), localDate(2025, 3, 3, 10), english);
    EXPECT_TRUE(text.contains("\n## a b\n")) << text.toStdString(); // a heading stays one line
    EXPECT_TRUE(text.contains("\n- Focus: one\n      two\n      three\n\n      - four\n- Summary")) << text.toStdString();
    // No line of a value begins a heading or an item at the left margin.
    for (const QString &line : text.split(u'\n')) {
        if (line.startsWith(u'#')) {
            EXPECT_TRUE(line.startsWith("# Quillmarsh") || line.startsWith("## ")) << line.toStdString();
        }
    }
}

TEST(HistoryExportData, JsonPayloadKeysDatesAndOptionals)
{
    test::ScopedTimeZone zone("UTC");
    const Date now = localDate(2025, 3, 3, 11, 30);
    const HistoryExportData data = exportData(threeSpans(), HistoryExportFormat::json, viewFilters(), now, english);
    ASSERT_FALSE(data.error);
    // An optional without a value leaves out its key instead of writing null. The search works on
    // the raw bytes, so no text in threeSpans() may contain that word.
    EXPECT_FALSE(data.bytes.contains("null"));
    EXPECT_TRUE(data.bytes.contains("\"/work/api/src\"")); // slashes written plain
    const QJsonObject root = QJsonDocument::fromJson(data.bytes).object();
    // QJsonObject returns its keys sorted, so this checks which keys exist, not their order in the
    // file. No project is selected, hence no project keys.
    EXPECT_EQ(root.keys(), (QStringList{"dateRange", "entries", "eventFilter", "exportedAt", "sourceFilters"}));
    EXPECT_EQ(root["dateRange"].toString(), "Last 7 Days");
    EXPECT_EQ(root["eventFilter"].toString(), "All Activity");
    EXPECT_EQ(root["exportedAt"].toString(), "2025-03-03T11:30:00Z");
    EXPECT_EQ(root["sourceFilters"].toVariant().toStringList(), (QStringList{"Claude Desktop", "Codex App", "tmux"}));
    const QJsonArray entries = root["entries"].toArray();
    // An assertion that ends the test, since the lines below index into the array.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_FALSE(entries[0].toObject().contains("endedAt")); // the open span
    const QJsonObject claude = entries[1].toObject();
    EXPECT_EQ(claude["endedAt"].toString(), "2025-03-03T10:05:00Z");
    EXPECT_EQ(claude["focusSource"].toString(), "tmux");
    EXPECT_EQ(claude["toolActivities"][0]["timestamp"].toString(), "2025-03-03T09:10:00Z");
    EXPECT_FALSE(entries[2].toObject().contains("sessionName"));

    // Only the name is set, so projectPath must be missing from the root keys below. The cleared
    // sources describe the view and do not remove actions from the list passed in.
    HistoryExportFilters scoped = viewFilters();
    scoped.projectName = QStringLiteral("api");
    scoped.sources.clear();
    const auto actions = HistoryDerivations::actionEvents(threeSpans(), HistoryEventFilter::all, std::nullopt);
    const QJsonObject actionRoot =
        QJsonDocument::fromJson(exportData(actions, HistoryExportFormat::json, scoped, now, english).bytes).object();
    EXPECT_EQ(actionRoot.keys(),
              (QStringList{"actions", "dateRange", "eventFilter", "exportedAt", "projectName", "sourceFilters"}));
    // A missing key would also read as an empty array; the key list above shows that it is
    // present.
    EXPECT_TRUE(actionRoot["sourceFilters"].toArray().isEmpty());
    // Index 1 is the file, after the later tool call at index 0.
    const QJsonObject file = actionRoot["actions"][1].toObject();
    EXPECT_EQ(file.keys(), (QStringList{"focusContextLine", "hasExactTimestamp", "id", "kind", "parentEntryID",
                                        "primaryText", "projectName", "projectPath", "sourceLine", "timestamp"}));
    EXPECT_EQ(file["kind"].toString(), "file");
    // The time is borrowed from the span's start, and this flag tells a reader of the JSON so.
    EXPECT_FALSE(file["hasExactTimestamp"].toBool());
    EXPECT_EQ(file["timestamp"].toString(), "2025-03-03T09:00:00Z");
}

TEST(HistoryExportData, MarkdownThatIsNotValidUtf8IsAnErrorNotALoss)
{
    HistoryTimelineEntry e = historyEntry(test::uuid(1), Date::fromReferenceSeconds(760000000), 60);
    // Half of a surrogate pair has no UTF-8 form; a plain conversion would put a substitute in its
    // place and lose the text silently.
    e.focusTitle = QStringLiteral("broken ") + QChar(0xD800); // a lone surrogate
    const HistoryExportData data =
        exportData({e}, HistoryExportFormat::markdown, viewFilters(), Date::fromReferenceSeconds(760000100), english);
    // On an error no partial document comes back with the message.
    EXPECT_TRUE(data.bytes.isEmpty());
    EXPECT_EQ(data.error, "The text could not be encoded as UTF-8.");

    // The emoji is stored in a QString as a complete surrogate pair, so this shows that only
    // unpaired halves are refused. It must come out as the four bytes F0 9F 98 80, and é as C3 A9.
    e.focusTitle = QString::fromUtf8("caf\u00E9 \U0001F600");
    const HistoryExportData fine =
        exportData({e}, HistoryExportFormat::markdown, viewFilters(), Date::fromReferenceSeconds(760000100), english);
    EXPECT_FALSE(fine.error);
    EXPECT_TRUE(fine.bytes.contains("caf\xC3\xA9 \xF0\x9F\x98\x80"));
}

} // namespace
} // namespace qm

namespace qm {
namespace {

// The files of long lists are encoded a range at a time on several threads; they must
// be the very documents that encoding everything at once gives.
TEST(HistoryExportData, LongListsGiveTheSameDocumentsAsOneEncoding)
{
    test::ScopedTimeZone zone("UTC");
    const Date now = localDate(2025, 3, 3, 11, 30);
    QList<HistoryTimelineEntry> entries;
    // 700 rounds of three spans make 2100 entries, and the 700 Claude spans among them hold three
    // activities each.
    for (int i = 0; i < 700; ++i) {
        for (HistoryTimelineEntry e : threeSpans()) {
            // The copies would otherwise share three ids; the list's size before the append plus
            // one numbers them from 1.
            e.id = test::uuid(entries.size() + 1);
            entries.append(e);
        }
    }
    const auto actions = HistoryDerivations::actionEvents(entries, HistoryEventFilter::all, std::nullopt);
    HistoryExportFilters filters = viewFilters();
    filters.projectName = QStringLiteral("api");
    filters.projectPath = QStringLiteral("/work/api");
    // No item, a single one and a long list: the first two check the brackets, separators and line
    // ends where there is little or nothing to join.
    for (qsizetype count : {0, 1, 2100}) {
        const auto someEntries = entries.mid(0, count);
        const auto someActions = actions.mid(0, count);
        // Compared byte for byte, so indentation and the commas between separately encoded ranges
        // count too.
        EXPECT_EQ(exportData(someEntries, HistoryExportFormat::json, filters, now, english).bytes,
                  QJsonDocument(HistoryExportPayload::make(filters, someEntries, now).toJson()).toJson())
            << count;
        EXPECT_EQ(exportData(someActions, HistoryExportFormat::json, filters, now, english).bytes,
                  QJsonDocument(HistoryActionExportPayload::make(filters, someActions, now).toJson()).toJson())
            << count;
        EXPECT_EQ(exportData(someEntries, HistoryExportFormat::markdown, filters, now, english).bytes,
                  markdownExport(someEntries, filters, now, english).toUtf8())
            << count;
        EXPECT_EQ(exportData(someActions, HistoryExportFormat::markdown, filters, now, english).bytes,
                  markdownExport(someActions, filters, now, english).toUtf8())
            << count;
    }
    // A bad character in a late range still fails the whole file.
    entries[2000].focusTitle = QString(QChar(0xDC00));
    EXPECT_TRUE(exportData(entries, HistoryExportFormat::markdown, filters, now, english).error);
}

} // namespace
} // namespace qm
