#pragma once

#include <QtCore/QString>

namespace qm {

// One commit's patch with its change totals, for the inspector and the viewer.
struct CommitDiffResult {
    // git's commit header, message and unified patch, or "Failed to load diff.".
    QString diff;
    qint64 filesChanged = 0;
    qint64 insertions = 0;
    qint64 deletions = 0;
    bool operator==(const CommitDiffResult &) const = default;
};

} // namespace qm
