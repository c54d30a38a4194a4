#pragma once

// What the About panel shows: the program's name, its version (from the build's
// version number, "1.0.0" when the build names none), the build line ("Build 42",
// left out without a build number), one line of credits and a legal notice.

#include <QtCore/QString>

#include <optional>

namespace qm {

// The version facts of this build, as the build system wrote them.
struct ApplicationBundleInfo {
    std::optional<QString> shortVersion;
    std::optional<QString> build;

    static ApplicationBundleInfo current();
};

struct AboutPanelOptions {
    QString applicationName;
    QString applicationVersion;
    QString credits;
    QString legalNotice;
    // "Build <n>"; none without a build number.
    std::optional<QString> version;

    bool operator==(const AboutPanelOptions &) const = default;
};

namespace QuillmarshAboutPanel {

AboutPanelOptions options(const ApplicationBundleInfo &bundle);

} // namespace QuillmarshAboutPanel

} // namespace qm
