#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QString>

namespace qm {

// One commit author as git records it; either part may be empty.
struct GitAuthorIdentity {
    QString email;
    QString name;
    bool operator==(const GitAuthorIdentity &) const = default;
};

inline size_t qHash(const GitAuthorIdentity &identity, size_t seed = 0)
{
    return qHashMulti(seed, identity.email, identity.name);
}

} // namespace qm
