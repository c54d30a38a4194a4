#pragma once

// The History window's export files: what describes an export (the window's filters),
// the JSON records, the Markdown texts, the file contents of each format and the
// suggested file name. Pure functions of values, so a worker can encode a large
// export from copies while the window goes on.

#include "history/history_action_event.h"
#include "history/history_filters.h"
#include "models/history_timeline_entry.h"

#include <QtCore/QByteArray>
#include <QtCore/QLocale>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

enum class HistoryExportFormat { json, markdown };

// "md" or "json".
QString fileExtension(HistoryExportFormat format);

// The window's filters at the moment of an export; every export describes them, also
// one of a single selected item.
struct HistoryExportFilters {
    HistoryDateRangePreset dateRange = HistoryDateRangePreset::last90Days;
    HistoryEventFilter eventFilter = HistoryEventFilter::all;
    QSet<FocusSourceKind> sources;
    // The selected project summary's name and path; no name when no project is selected.
    std::optional<QString> projectName;
    std::optional<QString> projectPath;

    // The labels of the sources in the order of their raw values ("Claude Desktop",
    // "Codex App", "T3 Code", "tmux").
    QStringList sourceLabels() const;
};

// The JSON document of a focus-span export.
struct HistoryExportPayload {
    Date exportedAt;
    QString dateRange;
    std::optional<QString> projectName;
    std::optional<QString> projectPath;
    QString eventFilter;
    QStringList sourceFilters;
    QList<HistoryTimelineEntry> entries;

    static HistoryExportPayload make(const HistoryExportFilters &filters, QList<HistoryTimelineEntry> entries,
                                     Date exportedAt);
    // Dates as ISO 8601 at every level; absent optionals left out.
    QJsonObject toJson() const;
    // The same without the list.
    QJsonObject headerJson() const;
};

// The JSON document of an action export.
struct HistoryActionExportPayload {
    Date exportedAt;
    QString dateRange;
    std::optional<QString> projectName;
    std::optional<QString> projectPath;
    QString eventFilter;
    QStringList sourceFilters;
    QList<HistoryActionEvent> actions;

    static HistoryActionExportPayload make(const HistoryExportFilters &filters, QList<HistoryActionEvent> actions,
                                           Date exportedAt);
    QJsonObject toJson() const;
    QJsonObject headerJson() const;
};

// The Markdown texts. A line break inside a value continues on an indented line, so it
// stays inside its list item and never starts a heading or an item of its own.
QString markdownExport(const QList<HistoryTimelineEntry> &entries, const HistoryExportFilters &filters, Date now,
                       const QLocale &locale = QLocale());
QString markdownExport(const QList<HistoryActionEvent> &actions, const HistoryExportFilters &filters, Date now,
                       const QLocale &locale = QLocale());

// The bytes of an export file, or the reason they could not be made.
struct HistoryExportData {
    QByteArray bytes;
    std::optional<QString> error;
};
HistoryExportData exportData(const QList<HistoryTimelineEntry> &entries, HistoryExportFormat format,
                             const HistoryExportFilters &filters, Date now, const QLocale &locale = QLocale());
HistoryExportData exportData(const QList<HistoryActionEvent> &actions, HistoryExportFormat format,
                             const HistoryExportFilters &filters, Date now, const QLocale &locale = QLocale());

// "quillmarsh-history-my-api-Mar 3, 2025.md": a slug of the title (lower-cased, spaces
// as "-", only letters, numbers and "-" kept), then the local date of `today`.
QString suggestedFilename(const QString &title, HistoryExportFormat format, Date today,
                          const QLocale &locale = QLocale());

} // namespace qm
