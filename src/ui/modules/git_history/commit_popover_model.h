#pragma once

// What the commit popover shows of one commit's summary beyond its raw fields: the
// change line ("3 files changed", "+12", "-3"), the date line, and the commit's web page
// under the origin remote. Pure functions.

#include "base/date.h"
#include "models/commit_summary.h"

#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <optional>

namespace qm {

struct CommitChangeTexts {
    // "1 file changed", "3 files changed".
    QString files;
    // "+12"; none for 0.
    std::optional<QString> insertions;
    // "-3"; none for 0.
    std::optional<QString> deletions;
    bool operator==(const CommitChangeTexts &) const = default;
};
// None when no file changed, whatever the other counts say.
std::optional<CommitChangeTexts> commitChangeTexts(const CommitSummary &summary);

// The remote's address, "/commit/" and the full hash, when that is a valid web address.
std::optional<QUrl> commitWebPage(const CommitSummary &summary);

// "Mar 5, 2025, 3:05 PM": the abbreviated date with the short time, also for today.
QString commitDateText(Date date, const QLocale &locale = QLocale());

} // namespace qm
