#pragma once

#include "base/date.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

// One commit as the history module's popover shows it.
struct CommitSummary {
    QString fullHash;
    QString shortHash;
    QString author;
    std::optional<Date> authorDate;
    // The whole message (subject, blank line, body), trimmed.
    QString body;
    // Ref names pointing at the commit, in git's order ("HEAD -> main", "tag: v1.2").
    QStringList refs;
    qint64 filesChanged = 0;
    qint64 insertions = 0;
    qint64 deletions = 0;
    // The web address of the `origin` remote, without credentials.
    std::optional<QString> remoteURL;
    bool operator==(const CommitSummary &) const = default;
};

} // namespace qm
