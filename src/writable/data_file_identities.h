#pragma once

#include "base/file_identity.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <mutex>

namespace qm {

// The per-user data files this process has seen whole, each with the identity it had
// then: as the process wrote it, or as it read it and decoded it. A file that still has
// that identity decodes as it did, so its next write need not read it back to check it;
// any other file in its place (another process's write, a hand edit, a mode change, a
// file moved there) is checked as ever. Any thread may use it.
class DataFileIdentities {
public:
    static DataFileIdentities &shared();

    void remember(const QString &path, const FileIdentity &identity);
    void forget(const QString &path);
    // Whether the file at `path` is the one remembered, unchanged.
    bool isUnchanged(const QString &path) const;

private:
    static QString key(const QString &path);

    mutable std::mutex m_mutex;
    QHash<QString, FileIdentity> m_identities;
};

} // namespace qm
