/*
 * Checks how QuillmarshAboutPanel::options turns an ApplicationBundleInfo into the panel's texts,
 * first from made-up version facts and then from those of the running build.
 */
#include "app/quillmarsh_about_panel.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(QuillmarshAboutPanel, OptionsFromTheBuildsVersionFacts)
{
    struct Case {
        ApplicationBundleInfo bundle;
        QString version;
        std::optional<QString> buildLine;
    };
    // Each bundle gives the short version, then the build. A missing short version becomes 1.0.0
    // but an empty one stays empty, while an empty build and a missing one both yield no build
    // line.
    const Case cases[] = {
        {{std::nullopt, QStringLiteral("42")}, QStringLiteral("1.0.0"), QStringLiteral("Build 42")},
        {{QStringLiteral("2.3.1"), QStringLiteral("")}, QStringLiteral("2.3.1"), std::nullopt},
        {{QStringLiteral(""), std::nullopt}, QStringLiteral(""), std::nullopt},
    };
    for (const Case &c : cases) {
        const AboutPanelOptions options = QuillmarshAboutPanel::options(c.bundle);
        EXPECT_EQ(options.applicationName, QStringLiteral("Quillmarsh"));
        EXPECT_EQ(options.applicationVersion, c.version);
        EXPECT_EQ(options.version, c.buildLine);
        EXPECT_EQ(options.credits, QStringLiteral("Native Linux sidebar for terminal-first developers."));
        EXPECT_FALSE(options.legalNotice.isEmpty());
    }
}

TEST(QuillmarshAboutPanel, ThisBuildNamesItsVersionAndBuild)
{
    const ApplicationBundleInfo info = ApplicationBundleInfo::current();
    ASSERT_TRUE(info.shortVersion);
    EXPECT_TRUE(info.shortVersion->contains(u'.'));
    // Fatal on purpose: the next line dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(info.build);
    EXPECT_EQ(QuillmarshAboutPanel::options(info).version, QStringLiteral("Build ") + *info.build);
}

} // namespace
} // namespace qm
