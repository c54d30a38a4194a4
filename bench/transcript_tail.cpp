// Parsing the tail of a Claude Code transcript of 200 MB beside one of 1 MB, both
// generated in a temporary folder at start. Only the last 250,000 bytes are read, so
// the cost must not grow with the file: target 200 MB / 1 MB at most 1.5. A repeated
// poll of an unchanged file must be answered by the parse cache.

#include "agents/claude/claude_transcript_parser.h"
#include "agents/transcript_reading.h"

#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Equals the "cwd" written in each generated line and serves as the project for both the parse
// calls and the cache key, so the three must change together.
const QString projectPath = QStringLiteral("/home/dev/src/demo-app");

// The two paths lie inside the folder, and QTemporaryDir deletes that folder when it is destroyed,
// so the paths are good only as long as this object lives.
struct Transcripts {
    QTemporaryDir folder;
    QString large;
    QString small;
};

// About 1 KB per call: an assistant tool call and its result, as Claude Code writes them.
QByteArray transcriptBlock()
{
    // The size is tested before each call/result pair, so the block ends on a complete line and is
    // slightly longer than 64 KiB.
    QByteArray block;
    for (int i = 0; block.size() < 64 * 1024; ++i) {
        // Minutes and seconds both stay within 10 to 59, which keeps them two digits wide without
        // padding. For i = 75 the minute is 10 + 1 = 11 and the second 10 + 25 = 35, giving
        // 09:11:35.
        const QByteArray n = QByteArray::number(i);
        const QByteArray time = "2025-03-01T09:" + QByteArray::number(10 + i / 60 % 50) + ":"
            + QByteArray::number(10 + i % 50) + ".000Z";
        block += R"J({"parentUuid":"p)J" + n + R"J(","isSidechain":false,"userType":"external","cwd":"/home/dev/src/demo-app","sessionId":"5f1c2a9e-7b3d-4c1e-9a2f-1d2e3f4a5b6c","version":"2.0.14","gitBranch":"main","message":{"id":"msg_)J" + n
            + R"J(","type":"message","role":"assistant","model":"claude-sonnet-4-5-20250929","content":[{"type":"tool_use","id":"toolu_)J" + n
            + R"J(","name":"Bash","input":{"command":"npm test -- --grep case)J" + n
            + R"J(","description":"Run the importer tests"}}],"usage":{"input_tokens":4,"cache_creation_input_tokens":812,"cache_read_input_tokens":40211,"output_tokens":96}},"type":"assistant","uuid":"a)J" + n
            + R"J(","timestamp":")J" + time + "\"}\n";
        // The result carries the same toolu_ number as the call above and names that call's uuid
        // as its parent, which is what pairs the two lines.
        block += R"J({"parentUuid":"a)J" + n + R"J(","isSidechain":false,"userType":"external","cwd":"/home/dev/src/demo-app","sessionId":"5f1c2a9e-7b3d-4c1e-9a2f-1d2e3f4a5b6c","version":"2.0.14","gitBranch":"main","type":"user","message":{"role":"user","content":[{"tool_use_id":"toolu_)J" + n
            + R"J(","type":"tool_result","content":"PASS src/importer.test.ts (1 test)","is_error":false}]},"toolUseResult":{"stdout":"PASS","stderr":"","interrupted":false},"uuid":"u)J" + n
            + R"J(","timestamp":")J" + time + "\"}\n";
    }
    return block;
}

// Repeats one block until at least the requested size is reached. Whole blocks are written, so the
// file ends with a complete line and exceeds the request by less than one block; the ids start
// again from 0 in each block.
bool writeTranscript(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray block = transcriptBlock();
    for (qint64 written = 0; written < bytes; written += block.size()) {
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

// The files are generated by the first call and shared by all later ones; the static object keeps
// the temporary folder until the process exits.
Transcripts &transcripts()
{
    static Transcripts files = [] {
        Transcripts t;
        t.large = t.folder.path() + QStringLiteral("/large.jsonl");
        t.small = t.folder.path() + QStringLiteral("/small.jsonl");
        // Even the small file, at 1,048,576 bytes, is longer than the 250,000-byte tail, so both
        // parses have a full tail to read and differ only in what lies before it.
        if (!writeTranscript(t.large, 200LL * 1024 * 1024) || !writeTranscript(t.small, 1024 * 1024))
            std::fprintf(stderr, "cannot write the generated transcripts in %s\n", qPrintable(t.folder.path()));
        return t;
    }();
    return files;
}

// A new modification time (whole milliseconds apart) makes the next read a cache miss, as
// an appended transcript would.
void touch(const QString &path, long step)
{
    // The first entry is the access time, the second the modification time. Step counts
    // milliseconds: 1500 becomes one second more and 500,000,000 ns, so the nanosecond part stays
    // below one second.
    const timespec times[2] = {{1740000000 + step / 1000, (step % 1000) * 1000000},
                               {1740000000 + step / 1000, (step % 1000) * 1000000}};
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// Times one touch and one parse per iteration. The touch is inside the timed loop because every
// iteration needs a new modification time; it costs one system call for either file size.
void parseTail(benchmark::State &state, const QString &path)
{
    long step = 0;
    for (auto _ : state) {
        touch(path, ++step);
        const auto result = qm::AgentContext::parseClaudeSession(path, projectPath);
        // A tail that yields no summary would make the timing meaningless, so the run is marked as
        // failed. SkipWithError does not leave the loop by itself, hence the break.
        if (!result.summary) {
            state.SkipWithError("the generated transcript gave no summary");
            break;
        }
        benchmark::DoNotOptimize(result.toolCalls.size());
    }
}

void BM_ParseTail_200MB(benchmark::State &state)
{
    parseTail(state, transcripts().large);
}
// UseRealTime measures wall-clock time, which includes waiting for the disk, and adds "/real_time"
// to the benchmark's name. RatioReporter looks the result up under that full name.
BENCHMARK(BM_ParseTail_200MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseTail_1MB(benchmark::State &state)
{
    parseTail(state, transcripts().small);
}
BENCHMARK(BM_ParseTail_1MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The touch and the first parse come before the loop, so the cache is filled outside the timing
// and the loop measures only repeated calls on a file whose modification time stays fixed.
void BM_RepeatedPollOfUnchanged200MB(benchmark::State &state)
{
    using namespace qm::AgentContext;
    const QString path = transcripts().large;
    touch(path, 999999);
    const ParsedSessionResult first = parseClaudeSession(path, projectPath);
    const qm::Date modifiedAt = transcriptModificationDate(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(parseClaudeSession(path, projectPath).toolCalls.size());
    // The timing alone would not show where the answers came from, so the entry is looked up
    // directly, under the same key and modification time, and compared with the first result.
    if (cachedParsedSession(ParsedSessionCache::claude, parsedSessionCacheKey(projectPath, path), modifiedAt) != first)
        state.SkipWithError("the unchanged transcript was not served from the parse cache");
}
BENCHMARK(BM_RepeatedPollOfUnchanged200MB)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A transcript line's timestamp read by the transcript reader's own parser and by Qt's
// ISO 8601 parser (through Date::fromIso8601): every line of a tail has one.
void BM_TimestampOwnParser(benchmark::State &state)
{
    // Built once outside the loop so that only the parsing is timed; the Qt benchmark below uses
    // the same text, which keeps the two comparable.
    const QString text = QStringLiteral("2025-03-01T09:41:27.512Z");
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::AgentContext::parseISODate(text));
}
BENCHMARK(BM_TimestampOwnParser)->Unit(benchmark::kNanosecond);

void BM_TimestampQtParser(benchmark::State &state)
{
    const QString text = QStringLiteral("2025-03-01T09:41:27.512Z");
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::Date::fromIso8601(text));
}
BENCHMARK(BM_TimestampQtParser)->Unit(benchmark::kNanosecond);

// Prints the large/small ratio after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // Keeps only plain measurements: aggregates such as mean or median and failed runs are
        // left out. Repeated runs under one name overwrite each other, so the last one counts.
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_realTimes[QString::fromStdString(run.benchmark_name())] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // A benchmark that was filtered out or failed has no entry and reads as 0, and then no
        // ratio is printed. Both times are in milliseconds, so they divide directly: 6 ms and 5 ms
        // print 1.20.
        const double large = m_realTimes.value(QStringLiteral("BM_ParseTail_200MB/real_time"));
        const double small = m_realTimes.value(QStringLiteral("BM_ParseTail_1MB/real_time"));
        if (large > 0 && small > 0)
            std::printf("tail parse cost 200 MB / 1 MB: %.2f (target at most 1.50)\n", large / small);
    }

private:
    QMap<QString, double> m_realTimes;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Generates the files before any benchmark starts, so the writing of 200 MB falls into no
    // measurement.
    transcripts();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The ratio is only printed; missing the target does not change the exit code.
    return 0;
}
