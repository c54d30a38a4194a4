// The goal inside a Codex developer reminder of 250 KB whose <objective> tags are never
// closed (target: under 50 ms), beside the regular expression that used to read it.

#include "agents/agent_goals.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

#include <benchmark/benchmark.h>

namespace {

QString unclosedReminder()
{
    QString text = QStringLiteral("Continue working toward the active thread goal. ");
    while (text.size() < 250 * 1024)
        text += QStringLiteral("<objective>keep going ");
    return text;
}

void BM_DeveloperGoalWithUnclosedTags(benchmark::State &state)
{
    const QJsonObject payload{
        {QStringLiteral("content"), QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("input_text")},
                                                           {QStringLiteral("text"), unclosedReminder()}}}}};
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::AgentContext::parseCodexDeveloperGoalObjective(payload));
}
BENCHMARK(BM_DeveloperGoalWithUnclosedTags)->Unit(benchmark::kMillisecond);

void BM_DeveloperGoalWithUnclosedTagsByPattern(benchmark::State &state)
{
    const QString text = unclosedReminder();
    const QRegularExpression objective(
        QStringLiteral("<(?:untrusted_)?objective>\\s*(.*?)\\s*</(?:untrusted_)?objective>"));
    for (auto _ : state)
        benchmark::DoNotOptimize(objective.match(text).hasMatch());
}
BENCHMARK(BM_DeveloperGoalWithUnclosedTagsByPattern)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
