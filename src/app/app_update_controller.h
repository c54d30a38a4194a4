#pragma once

// The update support. Updates are enabled only by a feed address and a public
// signing key in the program's information dictionary that look like a real
// production setup; anything resembling a development, test or placeholder value
// leaves them disabled, silently. Linux builds carry no such dictionary and no update
// framework, so the controller stays disabled: no menu offers "Check for Updates...".

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariantMap>

#include <optional>

namespace qm {

struct AppUpdateConfiguration {
    // The information-dictionary keys of the feed address and the signing key.
    static inline const QString feedURLKey = QStringLiteral("QuillmarshUpdateFeedURL");
    static inline const QString publicKeyKey = QStringLiteral("QuillmarshUpdatePublicKey");

    QUrl feedURL;
    QString publicKey;

    // None unless the bundle is an ".app" bundle with a non-empty dictionary holding a
    // production https feed and a real key (both trimmed).
    static std::optional<AppUpdateConfiguration> resolve(const std::optional<QVariantMap> &infoDictionary,
                                                         const QUrl &bundleURL);
    static bool isProductionFeedURL(const QUrl &url);
    // Whether the trimmed, lower-cased text contains any of the fragments.
    static bool containsBlockedFragment(const QString &text, const QStringList &fragments);

    bool operator==(const AppUpdateConfiguration &) const = default;
};

class AppUpdateController : public QObject {
    Q_OBJECT
public:
    // The process's controller, resolved from this program's (absent) dictionary.
    static AppUpdateController &shared();

    explicit AppUpdateController(std::optional<AppUpdateConfiguration> configuration, QObject *parent = nullptr);

    const std::optional<AppUpdateConfiguration> &configuration() const { return m_configuration; }
    // A configuration and an update framework to run it; no framework exists here.
    bool isConfigured() const { return false; }
    bool canCheckForUpdates() const { return m_canCheckForUpdates; }

    // A user-initiated check: nothing to check with while not configured.
    void checkForUpdates();

signals:
    void canCheckForUpdatesChanged(bool canCheck);

private:
    std::optional<AppUpdateConfiguration> m_configuration;
    bool m_canCheckForUpdates = false;
};

} // namespace qm
