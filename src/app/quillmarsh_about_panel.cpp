/*
 * Gathers the build's version facts and turns them into the panel's texts. An absent fact travels
 * as nullopt from current() to options(), which decides whether to substitute a default or leave
 * the line out.
 */
#include "app/quillmarsh_about_panel.h"

// Written by the build (src/CMakeLists.txt) for this file alone, so that a new build
// number recompiles nothing else.
#ifndef QUILLMARSH_VERSION
#define QUILLMARSH_VERSION ""
#endif
#ifndef QUILLMARSH_BUILD_NUMBER
#define QUILLMARSH_BUILD_NUMBER ""
#endif

namespace qm {

namespace {

// Turns an empty text into nullopt, so that value_or() in options() can supply its default.
std::optional<QString> nonEmpty(const char *text)
{
    const QString value = QString::fromUtf8(text);
    return value.isEmpty() ? std::nullopt : std::optional(value);
}

} // namespace

ApplicationBundleInfo ApplicationBundleInfo::current()
{
    return {nonEmpty(QUILLMARSH_VERSION), nonEmpty(QUILLMARSH_BUILD_NUMBER)};
}

AboutPanelOptions QuillmarshAboutPanel::options(const ApplicationBundleInfo &bundle)
{
    AboutPanelOptions options;
    options.applicationName = QStringLiteral("Quillmarsh");
    options.applicationVersion = bundle.shortVersion.value_or(QStringLiteral("1.0.0"));
    options.credits = QStringLiteral("Native Linux sidebar for terminal-first developers.");
    options.legalNotice = QStringLiteral("Copyright \u00A9 The Quillmarsh authors. All rights reserved.");
    // Emptiness is tested again because a caller can fill the struct without current(); otherwise
    // the line would read "Build " with no number.
    if (bundle.build && !bundle.build->isEmpty())
        options.version = QStringLiteral("Build ") + *bundle.build;
    return options;
}

} // namespace qm
