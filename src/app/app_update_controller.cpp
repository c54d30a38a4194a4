/*
 * Decides whether the program has a usable update setup and keeps the answer in a controller.
 * resolve() is a chain of checks on the bundle address, the feed and the key; the first to fail
 * yields no configuration, without saying which it was. Feed and key are both read by
 * trimmedText() and end in containsBlockedFragment(), each with its own list of fragments.
 */
#include "app/app_update_controller.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

namespace qm {

namespace {

const QStringList &blockedFeedFragments()
{
    static const QStringList fragments{
        QStringLiteral("localhost"), QStringLiteral("127.0.0.1"),  QStringLiteral("0.0.0.0"),
        QStringLiteral(".test"),     QStringLiteral("example.com"), QStringLiteral("staging"),
        QStringLiteral("ngrok"),     QStringLiteral(".vercel.app"), QStringLiteral(".netlify.app"),
        QStringLiteral("placeholder"), QStringLiteral("todo")};
    return fragments;
}

const QStringList &blockedKeyFragments()
{
    static const QStringList fragments{QStringLiteral("test_public_ed_key"), QStringLiteral("test_private_ed_key"),
                                       QStringLiteral("placeholder"), QStringLiteral("todo")};
    return fragments;
}

// A text value, trimmed; none for another kind of value or an empty result.
std::optional<QString> trimmedText(const QVariantMap &dictionary, const QString &key)
{
    const QVariant value = dictionary.value(key);
    // A missing key gives an invalid QVariant and leaves here too; a number is refused rather than
    // turned into text.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<AppUpdateConfiguration> AppUpdateConfiguration::resolve(const std::optional<QVariantMap> &infoDictionary,
                                                                     const QUrl &bundleURL)
{
    if (QFileInfo(bundleURL.path()).suffix() != u"app" || !infoDictionary || infoDictionary->isEmpty())
        return std::nullopt;
    const auto feedText = trimmedText(*infoDictionary, feedURLKey);
    if (!feedText)
        return std::nullopt;
    // Strict parsing makes a malformed address invalid, where the default tolerant mode would try
    // to repair it.
    const QUrl feedURL(*feedText, QUrl::StrictMode);
    if (!feedURL.isValid())
        return std::nullopt;
    const auto key = trimmedText(*infoDictionary, publicKeyKey);
    // The test of key comes first because the last one dereferences it.
    if (!key || !isProductionFeedURL(feedURL) || containsBlockedFragment(*key, blockedKeyFragments()))
        return std::nullopt;
    return AppUpdateConfiguration{feedURL, *key};
}

bool AppUpdateConfiguration::isProductionFeedURL(const QUrl &url)
{
    if (url.scheme().toLower() != u"https" || url.host().isEmpty())
        return false;
    return !containsBlockedFragment(url.toString(), blockedFeedFragments());
}

bool AppUpdateConfiguration::containsBlockedFragment(const QString &text, const QStringList &fragments)
{
    const QString normalized = text.trimmed().toLower();
    for (const QString &fragment : fragments) {
        if (normalized.contains(fragment))
            return true;
    }
    return false;
}

// Built on the first call, which needs the QCoreApplication to exist for its file path, and never
// deleted, so it stays usable while static objects are destroyed.
AppUpdateController &AppUpdateController::shared()
{
    // A Linux executable is no ".app" bundle and has no information dictionary.
    static AppUpdateController *controller = new AppUpdateController(AppUpdateConfiguration::resolve(
        std::nullopt, QUrl::fromLocalFile(QCoreApplication::applicationFilePath())));
    return *controller;
}

AppUpdateController::AppUpdateController(std::optional<AppUpdateConfiguration> configuration, QObject *parent)
    : QObject(parent), m_configuration(std::move(configuration))
{
}

void AppUpdateController::checkForUpdates()
{
    // Without an updater there is nothing to start; the menus never offer this then.
}

} // namespace qm
