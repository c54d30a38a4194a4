/*
 * gtest finds these PrintTo overloads through the namespace of the printed type, so the one for
 * QString is global and those for the records sit in qm. Each record prints on one line between
 * braces and hands its quoted texts to the QString overload.
 */
#pragma once

// Readable gtest output for texts and the project-probe records, so a failed
// comparison shows names and values instead of bytes.

#include "models/tmux_models.h"

#include <QtCore/QString>
#include <optional>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace qm {

namespace printing {
// Writes " label=value" with a leading space, so that calls can follow one another without
// separators.
template <typename T>
void printOptional(const char *label, const std::optional<T> &value, std::ostream *out)
{
    *out << ' ' << label << '=';
    // Keeps an unset count apart from zero: "dirty=none" against "dirty=0".
    if (!value) {
        *out << "none";
        return;
    }
    // Must be decided at compile time: std::ostream has no << for QString, so the other branch
    // would not compile for it.
    if constexpr (std::is_same_v<T, QString>)
        PrintTo(*value, out);
    else
        *out << *value;
}
} // namespace printing

inline void PrintTo(const GitStatusEntry &entry, std::ostream *out)
{
    *out << '{' << rawValue(entry.status).toStdString() << ' ';
    ::PrintTo(entry.fileName, out);
    if (entry.modifiedAt)
        *out << " modified " << entry.modifiedAt->toIso8601WithMilliseconds().toStdString();
    *out << '}';
}

// Three added lines and one deleted in a.cpp print as {"a.cpp" +3 -1}.
inline void PrintTo(const GitDiffStatEntry &entry, std::ostream *out)
{
    *out << '{';
    ::PrintTo(entry.fileName, out);
    *out << " +" << entry.additions << " -" << entry.deletions << '}';
}

// A folder src at depth 1 prints as {src/ @1}.
inline void PrintTo(const FileTreeEntry &entry, std::ostream *out)
{
    *out << '{' << entry.relativePath.toStdString() << (entry.isDirectory ? "/" : "") << " @" << entry.depth << '}';
}

inline void PrintTo(const DependencyEntry &entry, std::ostream *out)
{
    *out << '{' << entry.ecosystem.toStdString() << ' ';
    ::PrintTo(entry.name, out);
    *out << ' ';
    ::PrintTo(entry.version, out);
    *out << ' ' << entry.sourceFile.toStdString() << '}';
}

// The flags print as 1 or 0 unless the stream has boolalpha set.
inline void PrintTo(const GitWorktreeEntry &entry, std::ostream *out)
{
    *out << '{' << entry.path.toStdString();
    printing::printOptional("branch", entry.branchName, out);
    printing::printOptional("head", entry.headShort, out);
    *out << " detached=" << entry.isDetached;
    printing::printOptional("dirty", entry.dirtyFileCount, out);
    printing::printOptional("ahead", entry.aheadCount, out);
    printing::printOptional("behind", entry.behindCount, out);
    *out << " current=" << entry.isCurrent << " available=" << entry.isAvailable;
    printing::printOptional("error", entry.errorSummary, out);
    *out << '}';
}

} // namespace qm
