#pragma once

// What the viewer reads out of one line of the git history graph
// ("* 3f2a9c1 2025-03-14 Fix parser (HEAD -> main)"), and the texts of a commit's
// change counts.

#include "models/commit_diff_result.h"
#include "ui/theme/theme_color.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm {

// The first run of seven or more lower-case hexadecimal digits.
std::optional<QString> parseHash(const QString &line);
// The first "YYYY-MM-DD" (not checked against a calendar).
std::optional<QString> parseDate(const QString &line);
// Everything after the hash, the date and the blanks after it, refs included; may be
// empty.
std::optional<QString> parseMessage(const QString &line);

struct CommitStatText {
    QString text;
    ThemeColor color;
    bool medium = false;
    bool operator==(const CommitStatText &) const = default;
};
// "N file(s)", "+N", "-N", each only for a count of 1 or more.
QList<CommitStatText> commitStatTexts(const CommitDiffResult &result);

} // namespace qm
