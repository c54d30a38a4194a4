/*
 * Converts a session summary into plain display values: an ordered list of label and value rows,
 * the subtitle, the path and its tooltip. Optional facts add a row only when present, so the
 * number of rows varies, while the message, tool and date rows are there for every summary. The
 * current time and the locale are passed in, not read here.
 */
#include "ui/modules/agent/transcript_summary_model.h"

#include "agents/agent_module_texts.h"
#include "base/characters.h"
#include "base/icu_date_text.h"

namespace qm {

namespace {

QString dateOrUnknown(const std::optional<Date> &date, const QLocale &locale)
{
    return date ? IcuDateText::abbreviatedDateShortTime(*date, locale) : QStringLiteral("Unknown");
}

QList<TranscriptInfoRow> infoRows(const AgentTranscriptSummary &summary, Date now, const QLocale &locale)
{
    QList<TranscriptInfoRow> rows;
    // The third value is the row's line limit; nullopt sets none.
    if (summary.title)
        rows.append({QStringLiteral("Title"), *summary.title, 2});
    if (summary.cwd)
        rows.append({QStringLiteral("CWD"), *summary.cwd, std::nullopt});
    // A goal with empty text gets no row. The label comes from the goal's status, so a change of
    // status changes the row's title and not just its value.
    if (summary.goal && !summary.goal->text.isEmpty())
        rows.append({goalStatusTitle(summary.goal->status), goalDisplayText(*summary.goal, now, locale), 3});
    if (summary.lastPrompt)
        rows.append({QStringLiteral("Prompt"), *summary.lastPrompt, 2});
    if (summary.model)
        rows.append({QStringLiteral("Model"), *summary.model, std::nullopt});
    if (const auto context = contextDisplayText(summary))
        rows.append({QStringLiteral("Context"), *context, std::nullopt});
    // Added even when the counts are zero: 3 user and 5 assistant messages read "U 3 / A 5".
    rows.append({QStringLiteral("Msgs"),
                 QStringLiteral("U ") + QString::number(summary.userMessageCount) + QStringLiteral(" / A ") +
                     QString::number(summary.assistantMessageCount),
                 std::nullopt});
    rows.append({QStringLiteral("Tools"), QString::number(summary.toolCallCount), std::nullopt});
    // Tests presence, not the number: a known count of 0 still gives "0 changed in session", while
    // an unknown count gives no row.
    if (summary.sessionFileChangeCount)
        rows.append({QStringLiteral("Files"),
                     QString::number(*summary.sessionFileChangeCount) + QStringLiteral(" changed in session"),
                     std::nullopt});
    // Both dates keep their row when missing and then read "Unknown".
    rows.append({QStringLiteral("Start"), dateOrUnknown(summary.startedAt, locale), std::nullopt});
    rows.append({QStringLiteral("Update"), dateOrUnknown(summary.updatedAt, locale), std::nullopt});
    return rows;
}

} // namespace

QString transcriptSubtitle(const AgentTranscriptSummary &summary)
{
    return suffixCharacters(summary.sessionID, 10);
}

TranscriptSummaryModel transcriptSummaryModel(const std::optional<AgentTranscriptSummary> &summary,
                                              const QString &statusText, const QString &sourceLabel, Date now,
                                              const QLocale &locale)
{
    TranscriptSummaryModel model;
    model.statusText = statusText;
    // Without a summary only the status text is filled in; the rows and path stay empty and the
    // subtitle unset.
    if (!summary)
        return model;
    model.hasSummary = true;
    model.subtitle = transcriptSubtitle(*summary);
    model.rows = infoRows(*summary, now, locale);
    model.path = summary->filePath;
    model.pathToolTip = sourceLabel + QStringLiteral(" transcript: ") + summary->filePath;
    return model;
}

} // namespace qm
