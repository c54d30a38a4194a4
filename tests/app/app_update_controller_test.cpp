/*
 * Checks when the settings for app updates are accepted. `resolve` takes an info dictionary and
 * the bundle's URL and returns a configuration only if feed, key and bundle all pass; otherwise it
 * returns nothing. The second test looks at the shared controller, which has no configuration and
 * so cannot check for updates.
 */
#include "app/app_update_controller.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(AppUpdateConfiguration, ResolveAcceptsOnlyAProductionFeedAndARealKey)
{
    const QUrl bundle = QUrl::fromLocalFile(QStringLiteral("/Applications/Quillmarsh.app"));
    const QString goodFeed = QStringLiteral("https://updates.quillmarsh.dev/appcast.xml");
    const QString goodKey = QStringLiteral("kQ3s9dF0aLz8Yw2");
    struct Case {
        const char *name;
        QVariant feed;
        QVariant key;
        QUrl bundleURL;
        bool enabled;
    };
    const Case cases[] = {
        {"valid", goodFeed, goodKey, bundle, true},
        {"blanks around both are trimmed", u"  "_qs + goodFeed + u"\n"_qs, u"\t"_qs + goodKey + u" "_qs, bundle, true},
        {"http", QStringLiteral("http://updates.quillmarsh.dev/appcast.xml"), goodKey, bundle, false},
        {"ftp", QStringLiteral("ftp://updates.quillmarsh.dev/appcast.xml"), goodKey, bundle, false},
        {"loopback address", QStringLiteral("https://127.0.0.1/appcast.xml"), goodKey, bundle, false},
        {"localhost", QStringLiteral("https://localhost:8443/appcast.xml"), goodKey, bundle, false},
        {"test domain", QStringLiteral("https://updates.quillmarsh.test/appcast.xml"), goodKey, bundle, false},
        {"staging anywhere", QStringLiteral("https://cdn.quillmarsh.dev/STAGING/appcast.xml"), goodKey, bundle, false},
        {"hosting preview", QStringLiteral("https://quillmarsh.vercel.app/appcast.xml"), goodKey, bundle, false},
        {"no host", QStringLiteral("https:///appcast.xml"), goodKey, bundle, false},
        {"key with todo", goodFeed, QStringLiteral("abcToDo123"), bundle, false},
        {"test key", goodFeed, QStringLiteral("TEST_PUBLIC_ED_KEY"), bundle, false},
        {"empty key", goodFeed, QStringLiteral("   "), bundle, false},
        {"key not a text", goodFeed, QVariant(42), bundle, false},
        {"feed not a text", QVariant(QStringList{goodFeed}), goodKey, bundle, false},
        {"missing feed", QVariant(), goodKey, bundle, false},
        {"plain executable", goodFeed, goodKey, QUrl::fromLocalFile(QStringLiteral("/usr/bin/quillmarsh")), false},
    };
    for (const Case &c : cases) {
        QVariantMap info{{QStringLiteral("unrelated"), 1}};
        // An invalid QVariant stands for a missing entry: the key is left out of the map, not
        // stored with an empty value.
        if (c.feed.isValid())
            info.insert(AppUpdateConfiguration::feedURLKey, c.feed);
        if (c.key.isValid())
            info.insert(AppUpdateConfiguration::publicKeyKey, c.key);
        const auto configuration = AppUpdateConfiguration::resolve(info, c.bundleURL);
        EXPECT_EQ(configuration.has_value(), c.enabled) << c.name;
        // The expectation above does not end the test, so this guard keeps an empty optional from
        // being dereferenced.
        if (configuration && c.enabled) {
            EXPECT_EQ(configuration->feedURL, QUrl(goodFeed)) << c.name;
            EXPECT_EQ(configuration->publicKey, goodKey) << c.name;
        }
    }
    // No dictionary at all and an empty one are both refused, even with a valid bundle.
    EXPECT_FALSE(AppUpdateConfiguration::resolve(std::nullopt, bundle));
    EXPECT_FALSE(AppUpdateConfiguration::resolve(QVariantMap(), bundle));
}

TEST(AppUpdateController, TheProcessControllerIsNeverConfigured)
{
    AppUpdateController &controller = AppUpdateController::shared();
    EXPECT_FALSE(controller.configuration());
    EXPECT_FALSE(controller.isConfigured());
    EXPECT_FALSE(controller.canCheckForUpdates());
}

} // namespace
} // namespace qm
