#pragma once

#include <QtCore/QString>
#include <optional>

namespace qm {

// One line of `git log --graph --format="%h %ad %s%d" --date=short` in its parts:
// the graph prefix, the short hash, the date and the rest (subject and ref names).
struct ParsedCommitLine {
    std::optional<QString> hash;
    std::optional<QString> date;
    QString message;
    std::optional<QString> graph;

    bool operator==(const ParsedCommitLine &) const = default;
};

// The first run of seven or more lower-case hex digits is the hash, the text before it
// the graph; the first yyyy-mm-dd after it the date, and what follows that date the
// message (text between hash and date is dropped). A line without a hash is all
// message; an empty message falls back to the whole line.
ParsedCommitLine parseCommitLine(const QString &line);

} // namespace qm
