// One agent context poll over a realistic home folder, generated in a temporary folder at
// start: ten Claude Code transcripts of 400 KB for the project, 120 Codex session files
// of other projects, an OpenCode database whose session for the project holds 2,000 tool
// calls, configuration files and 30 skills. A poll whose inputs did not change costs one
// fingerprint (file metadata only: no transcript and no database is read); it is shown
// beside a poll after a transcript was appended to and a forced poll with warm caches.

#include "agents/agent_snapshot_assembly.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

using namespace qm::AgentContext;

// The temporary folder is deleted with this object, so the object has to outlive every poll. The
// two paths lie inside that folder.
struct Home {
    QTemporaryDir folder;
    QString project;
    QString newestTranscript;
};

// Creates missing parent folders and replaces an existing file. The path needs a slash, since
// everything before the last one is taken as the folder. False means that the file could not be
// opened or not all bytes were accepted.
bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Sets a file's modification time; `step` milliseconds after a fixed start.
void setModified(const QString &path, long long step)
{
    // Splits milliseconds into seconds and nanoseconds: step 20001 becomes 20 seconds and
    // 1,000,000 nanoseconds after the start. A negative step would give an invalid nanosecond
    // part.
    const timespec time{1740000000 + step / 1000, (step % 1000) * 1000000};
    const timespec times[2] = {time, time};
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// Adds pairs of lines, a tool call and its result, until the text has at least the wanted size.
// The size is checked only between pairs, so the text may run over by part of a pair but never
// ends in a broken line.
QByteArray claudeTranscript(const QByteArray &project, int session, qint64 bytes)
{
    // Only the last digit varies, so the IDs are distinct for sessions 0 to 9, which is as many as
    // home() writes.
    const QByteArray sessionID = "5f1c2a9e-7b3d-4c1e-9a2f-00000000000" + QByteArray::number(session % 10);
    QByteArray text;
    for (int i = 0; text.size() < bytes; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Minutes and seconds both start at 10 and stay below 60, which gives two digits without
        // padding. For i = 125 the time is 09:12:35.
        const QByteArray time = "2025-03-01T09:" + QByteArray::number(10 + i / 60 % 50) + ":"
            + QByteArray::number(10 + i % 50) + ".000Z";
        text += R"J({"parentUuid":"p)J" + n + R"J(","isSidechain":false,"userType":"external","cwd":")J" + project
            + R"J(","sessionId":")J" + sessionID + R"J(","version":"2.0.14","gitBranch":"main","message":{"id":"msg_)J" + n
            + R"J(","type":"message","role":"assistant","model":"claude-sonnet-4-5","content":[{"type":"tool_use","id":"toolu_)J" + n
            + R"J(","name":"Bash","input":{"command":"npm test -- --grep case)J" + n
            + R"J(","description":"Run the importer tests"}}],"usage":{"input_tokens":4,"cache_read_input_tokens":40211,"output_tokens":96}},"type":"assistant","uuid":"a)J" + n
            + R"J(","timestamp":")J" + time + "\"}\n";
        // The result names the call's ID and has the call's uuid as its parent, which ties the two
        // lines of a pair together.
        text += R"J({"parentUuid":"a)J" + n + R"J(","isSidechain":false,"userType":"external","cwd":")J" + project
            + R"J(","sessionId":")J" + sessionID + R"J(","type":"user","message":{"role":"user","content":[{"tool_use_id":"toolu_)J" + n
            + R"J(","type":"tool_result","content":"PASS src/importer.test.ts","is_error":false}]},"uuid":"u)J" + n
            + R"J(","timestamp":")J" + time + "\"}\n";
    }
    return text;
}

// One header line and 200 shell calls. The working folder contains the index and differs from the
// demo project's, so none of these sessions belongs to the project being polled.
QByteArray codexRollout(int index)
{
    const QByteArray n = QByteArray::number(index);
    QByteArray text = R"J({"timestamp":"2025-03-02T10:00:00.000Z","type":"session_meta","payload":{"id":"0195a1b2-c3d4-7e5f-8a9b-)J"
        + n.rightJustified(12, '0') + R"J(","timestamp":"2025-03-02T10:00:00.000Z","cwd":"/home/dev/src/other-)J" + n
        + R"J(","originator":"codex_cli_rs","cli_version":"0.46.0"}})J" "\n";
    for (int i = 0; i < 200; ++i)
        text += R"J({"timestamp":"2025-03-02T10:00:03.000Z","type":"response_item","payload":{"type":"function_call","name":"shell","arguments":"{\"command\":[\"git\",\"status\"]}","call_id":"call_)J"
            + QByteArray::number(i) + "\"}}\n";
    return text;
}

// Runs all statements in the string and stops at the first error, reporting only success or
// failure. Values are spliced into the SQL as they are, so they must not contain a single quote.
bool exec(sqlite3 *db, const QByteArray &sql)
{
    return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Every step depends on ok, so after a failed statement the remaining inserts and the COMMIT are
// skipped. Closing then rolls back the open transaction, while the tables, created before BEGIN,
// remain.
bool writeOpenCodeDatabase(const QString &path, const QByteArray &project)
{
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    // Write-ahead mode has to be chosen before BEGIN, as SQLite does not switch to it inside a
    // transaction. The single transaction spares the thousands of inserts below a commit each.
    bool ok = exec(db, "PRAGMA journal_mode=WAL;"
                       "CREATE TABLE session (id TEXT PRIMARY KEY, parent_id TEXT, directory TEXT, title TEXT, model TEXT,"
                       " permission TEXT, agent TEXT, summary_files INTEGER, time_created INTEGER, time_updated INTEGER,"
                       " time_archived INTEGER);"
                       "CREATE TABLE message (id TEXT PRIMARY KEY, session_id TEXT, time_created INTEGER, data TEXT);"
                       "CREATE INDEX message_session ON message(session_id);"
                       "CREATE TABLE part (id TEXT PRIMARY KEY, message_id TEXT, session_id TEXT, time_created INTEGER, data TEXT);"
                       "CREATE INDEX part_session ON part(session_id);"
                       "CREATE INDEX part_message ON part(message_id);"
                       "CREATE TABLE todo (session_id TEXT, content TEXT, status TEXT, position INTEGER);"
                       "BEGIN;");
    for (int s = 0; s < 50 && ok; ++s) {
        const QByteArray id = "ses_" + QByteArray::number(s);
        // Only session 0 lies in the project's folder. It is also the most recently updated, since
        // each further session is dated one second earlier.
        const QByteArray directory = s == 0 ? project : "/home/dev/src/other-" + QByteArray::number(s);
        ok = exec(db, "INSERT INTO session VALUES ('" + id + "', NULL, '" + directory + "', 'Session " + QByteArray::number(s)
                          + "', NULL, 'build', 'build', 0, 1740900000000, " + QByteArray::number(1740900600000LL - s * 1000)
                          + ", 0);");
    }
    for (int m = 0; m < 200 && ok; ++m) {
        // Padding makes the text order of the IDs equal to their numeric order. Even numbers are
        // user messages and odd ones assistant messages, which the tool parts below rely on.
        const QByteArray id = "msg_" + QByteArray::number(m).rightJustified(5, '0');
        const QByteArray role = m % 2 == 0 ? "user" : "assistant";
        ok = exec(db, "INSERT INTO message VALUES ('" + id + "', 'ses_0', " + QByteArray::number(1740900000000LL + m * 1000)
                          + R"J(, '{"role":")J" + role
                          + R"J(","modelID":"gpt-5","providerID":"openai","mode":"build","tokens":{"total":42000}}');)J");
        if (role == "user")
            ok = ok && exec(db, "INSERT INTO part VALUES ('prt_t" + id + "', '" + id + "', 'ses_0', 0,"
                                    R"J( '{"type":"text","text":"Please run the importer tests again"}');)J");
    }
    for (int p = 0; p < 2000 && ok; ++p) {
        const QByteArray n = QByteArray::number(p);
        // Picks an odd number from 1 to 199, so tool calls hang on assistant messages only, twenty
        // on each of the hundred. For p = 150 this is 1 + 50 * 2 = 101, or "msg_00101".
        const QByteArray message = "msg_" + QByteArray::number(1 + (p % 100) * 2).rightJustified(5, '0');
        const QByteArray time = QByteArray::number(1740900000000LL + p * 250);
        ok = exec(db, "INSERT INTO part VALUES ('prt_" + n.rightJustified(6, '0') + "', '" + message + "', 'ses_0', " + time
                          + R"J(, '{"type":"tool","callID":"call_)J" + n
                          + R"J(","tool":"bash","state":{"status":"completed","input":{"command":"npm test -- --grep case)J" + n
                          + R"J(","description":"Run the importer tests"},"time":{"start":)J" + time + "}}}');");
        // Every twentieth call is joined by a patch part, 100 in all. The "prt_p" prefix keeps its
        // ID apart from the tool part's: "prt_p20" beside "prt_000020".
        if (p % 20 == 0)
            ok = ok && exec(db, "INSERT INTO part VALUES ('prt_p" + n + "', '" + message + "', 'ses_0', " + time
                                    + R"J(, '{"type":"patch","files":["src/importer.ts","src/f)J" + n + R"J(.ts"]}');)J");
    }
    for (int t = 0; t < 12 && ok; ++t)
        ok = exec(db, "INSERT INTO todo VALUES ('ses_0', 'Step " + QByteArray::number(t) + "', '"
                          + (t < 5 ? "completed" : "pending") + "', " + QByteArray::number(t) + ");");
    // The checkpoint has to follow the COMMIT. It moves the logged pages into the database file
    // and cuts the log to zero length, so the polls start from a complete main file.
    ok = ok && exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);");
    sqlite3_close(db);
    return ok;
}

// The folder is generated once, on the first call, and every later call returns the same object.
// main() makes that first call before any benchmark runs, so generation is not timed.
Home &home()
{
    static Home shared = [] {
        Home h;
        const QString root = h.folder.path();
        h.project = root + QStringLiteral("/src/demo-app");
        const QByteArray project = h.project.toUtf8();
        // Carries the first failure through the rest: later writes are skipped once it is false,
        // and one message is printed at the end.
        bool ok = writeFile(h.project + QStringLiteral("/TODO.md"), "- [x] parse\n- [ ] import\n");

        // The path is copied before replacing because replace() changes the string in place and
        // h.project must keep its slashes. A project at /tmp/x/src/demo-app gives the folder name
        // "-tmp-x-src-demo-app".
        const QString claudeFolder = root + QStringLiteral("/.claude/projects/") + QString(h.project).replace(u'/', u'-');
        for (int i = 0; i < 10 && ok; ++i) {
            const QString path = claudeFolder + QStringLiteral("/session-%1.jsonl").arg(i);
            ok = writeFile(path, claudeTranscript(project, i, 400 * 1024));
            // Session 0 is dated 10 seconds after the fixed start and session 9 one second after
            // it, so session 0 is the newest. Without this the order would hang on when each file
            // was written.
            setModified(path, 1000LL * (10 - i));
            if (i == 0)
                h.newestTranscript = path;
        }
        // Spreads the files over day folders 01 to 28: file 30 goes to folder 03 as
        // rollout-30.jsonl.
        for (int i = 0; i < 120 && ok; ++i)
            ok = writeFile(root + QStringLiteral("/.codex/sessions/2025/03/%1/rollout-%2.jsonl").arg(i % 28 + 1, 2, 10, QChar(u'0')).arg(i),
                           codexRollout(i));
        ok = ok && writeOpenCodeDatabase(root + QStringLiteral("/.local/share/opencode/opencode.db"), project);
        ok = ok && writeFile(root + QStringLiteral("/.claude/settings.json"),
                             R"J({"model":"opus","permissions":{"allow":["Read"],"deny":["Bash(rm:*)"]},"enabledPlugins":{"formatter@tools":true}})J");
        ok = ok && writeFile(root + QStringLiteral("/.claude/plugins/cache/tools/formatter/1.0.0/README.md"), "# formatter\n");
        ok = ok && writeFile(root + QStringLiteral("/.codex/config.toml"), "model = \"gpt-5-codex\"\n[features]\nweb_search = true\n");
        ok = ok && writeFile(root + QStringLiteral("/.config/opencode/opencode.jsonc"), "{\n  // mine\n  \"model\": \"gpt-5\",\n}\n");
        for (int i = 0; i < 30 && ok; ++i)
            ok = writeFile(root + QStringLiteral("/.claude/skills/skill-%1/SKILL.md").arg(i), "---\nname: x\n---\n");
        if (!ok)
            std::fprintf(stderr, "cannot write the generated home folder in %s\n", qPrintable(root));
        return h;
    }();
    return shared;
}

// The first read of a database in write-ahead mode leaves an empty "-wal" file beside it
// (SQLite's doing, as for any reader), which the fingerprint sees once; poll until it
// settles.
qint64 settledFingerprint(const QString &project)
{
    // A forced build with no earlier fingerprint supplies the first value to compare with, and
    // reads the database as a side effect.
    qint64 fingerprint = buildSnapshotIfInputsChanged(project, qm::DetectedBinary::unknown, true, std::nullopt).fingerprint;
    for (int i = 0; i < 3; ++i) {
        const AgentContextBuildResult result = buildSnapshotIfInputsChanged(project, qm::DetectedBinary::unknown, false, fingerprint);
        // No snapshot means the fingerprint matched, so the inputs have settled. Otherwise the
        // newer value is taken and tried again, three times at most.
        if (!result.snapshot)
            break;
        fingerprint = result.fingerprint;
    }
    return fingerprint;
}

void BM_UnchangedPoll(benchmark::State &state)
{
    const QString project = home().project;
    const qint64 fingerprint = settledFingerprint(project);
    for (auto _ : state) {
        const AgentContextBuildResult result =
            buildSnapshotIfInputsChanged(project, qm::DetectedBinary::unknown, false, fingerprint);
        // Had a snapshot been built, the loop would be timing a full build under the name of an
        // unchanged poll, so the run is marked as failed instead.
        if (result.snapshot) {
            state.SkipWithError("unchanged inputs built a snapshot");
            break;
        }
    }
}
// UseRealTime also adds "/real_time" to the reported name, and RatioReporter::Finalize looks the
// result up under that full name.
BENCHMARK(BM_UnchangedPoll)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The newest transcript was appended to: it is parsed again and the database re-read.
void BM_ChangedPoll(benchmark::State &state)
{
    const QString project = home().project;
    qint64 fingerprint = settledFingerprint(project);
    // Google Benchmark calls this function more than once: times keep rising across calls.
    static long long step = 20000;
    for (auto _ : state) {
        // Setting the file time is preparation and stays out of the measurement.
        state.PauseTiming();
        // Only the modification time moves, by one millisecond per iteration; the content stays as
        // it was. Steps begin at 20001, above the 10000 given to session 0 at creation, so this
        // transcript remains the newest.
        setModified(home().newestTranscript, ++step);
        state.ResumeTiming();
        const AgentContextBuildResult result =
            buildSnapshotIfInputsChanged(project, qm::DetectedBinary::unknown, false, fingerprint);
        // The project's data holds far more tool calls than one timeline needs, so a full one has
        // exactly toolTimelineLimit entries. Any other size means the poll did not do the work to
        // be timed.
        if (!result.snapshot || result.snapshot->toolTimeline.size() != toolTimelineLimit) {
            state.SkipWithError("a changed transcript built no full snapshot");
            break;
        }
        // The next poll compares with the state this one saw, so the new file time is the only
        // difference it meets.
        fingerprint = result.fingerprint;
    }
}
BENCHMARK(BM_ChangedPoll)->Unit(benchmark::kMillisecond)->UseRealTime();

// A forced poll (a focus change) rebuilds with every parse cache warm.
void BM_ForcedPoll(benchmark::State &state)
{
    const QString project = home().project;
    for (auto _ : state) {
        // The snapshot is used without a check, which relies on the forced flag producing one
        // whatever fingerprint is passed.
        const AgentContextBuildResult result = buildSnapshotIfInputsChanged(project, qm::DetectedBinary::unknown, true, 1);
        benchmark::DoNotOptimize(result.snapshot->toolTimeline.size());
    }
}
BENCHMARK(BM_ForcedPoll)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the usual console table and also keeps each benchmark's time, so that one closing line
// can set the unchanged poll against the changed one.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // Failed runs and aggregates such as means are left out. The adjusted time is per
            // iteration in the run's own unit, and dividing by the unit's multiplier gives
            // seconds, so microseconds and milliseconds can be compared: 2.5 ms becomes 0.0025.
            // With repetitions the last run stays.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_seconds[QString::fromStdString(run.benchmark_name())] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        // The base class does the printing, so without this call the table would be empty.
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double unchanged = m_seconds.value(QStringLiteral("BM_UnchangedPoll/real_time"));
        const double changed = m_seconds.value(QStringLiteral("BM_ChangedPoll/real_time"));
        // A name that was not recorded reads as 0. The line is therefore left out when a filter or
        // a failed run removed either benchmark, which also avoids dividing by zero. For 0.2 ms
        // against 10 ms it reports 2.0%.
        if (unchanged > 0 && changed > 0)
            std::printf("unchanged poll %.3f ms, changed poll %.3f ms: the unchanged poll costs %.1f%% of a build\n",
                        unchanged * 1e3, changed * 1e3, 100.0 * unchanged / changed);
    }

private:
    QMap<QString, double> m_seconds;
};

} // namespace

int main(int argc, char **argv)
{
    // Takes the benchmark library's own flags out of argc and argv. HOME is set next, before the
    // first poll, so that no poll looks into the real home folder.
    benchmark::Initialize(&argc, argv);
    // Everything the poll reads lives below the generated home folder.
    qputenv("HOME", home().folder.path().toUtf8());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
