#pragma once

#include <QtCore/QString>
#include <optional>

namespace qm {

// The GitHub remote chosen for a repository. Addresses are kept as listed, except that
// any user name or password written into them is dropped, so tokens never reach the
// store, the views or the API.
struct GitHubRemoteContext {
    std::optional<QString> remoteName;
    std::optional<QString> fetchURL;
    std::optional<QString> pushURL;
    // The address that was recognised (fetch or push), trimmed.
    QString matchedURL;
    // Lower-case.
    QString host;
    QString owner;
    QString repository;
    // "https://" + host + "/" + owner + "/" + repository.
    QString webURL;

    bool operator==(const GitHubRemoteContext &) const = default;
};

} // namespace qm
