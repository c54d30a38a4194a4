#pragma once

// What the Claude Code and Codex cards show of an agent's latest session: the header's
// subtitle, the label and value rows, the transcript path with its tooltip and the
// reader's status line.

#include "models/agent_context_models.h"

#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <optional>

namespace qm {

struct TranscriptInfoRow {
    QString title;
    QString value;
    std::optional<int> lineLimit;
    bool operator==(const TranscriptInfoRow &) const = default;
};

struct TranscriptSummaryModel {
    // The session id's last 10 characters; none without a summary.
    std::optional<QString> subtitle;
    bool hasSummary = false;
    QList<TranscriptInfoRow> rows;
    QString path;
    // "claude transcript: <path>".
    QString pathToolTip;
    QString statusText;
    bool operator==(const TranscriptSummaryModel &) const = default;
};

inline const QString noTranscriptSummaryText = QStringLiteral("No transcript summary for the focused project.");

// The session id's last 10 characters (the whole id when shorter).
QString transcriptSubtitle(const AgentTranscriptSummary &summary);

// `sourceLabel` is "claude" or "codex".
TranscriptSummaryModel transcriptSummaryModel(const std::optional<AgentTranscriptSummary> &summary,
                                              const QString &statusText, const QString &sourceLabel, Date now,
                                              const QLocale &locale = QLocale());

} // namespace qm
