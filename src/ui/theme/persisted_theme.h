#pragma once

#include "ui/theme/theme_overrides.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <optional>

namespace qm {

struct ThemeSettings;

// The record of ~/.quillmarsh/theme.json. Every key but "selectedThemeID" may be
// missing; "fontScale" and "densityPreset" are only read (older layouts), and
// "topEdgePadding"/"bottomEdgePadding" are written as copies of the left paddings for
// older readers.
struct PersistedTheme {
    static constexpr qint64 currentDesignVersion = 3;

    QString selectedThemeID;
    std::optional<QString> customThemeName;
    std::optional<QString> customThemeBaseID;
    std::optional<double> fontSize;
    std::optional<double> leftSidebarFontSize;
    std::optional<double> rightSidebarFontSize;
    std::optional<double> bottomSidebarFontSize;
    std::optional<QString> displayFontName;
    std::optional<QString> monoFontName;
    std::optional<bool> useMonospaceForDiffViews;
    std::optional<bool> useMonospaceForSourceViews;
    std::optional<bool> useMonospaceForFileExplorer;
    std::optional<bool> useMonospaceForGitMetadata;
    std::optional<ThemeOverrides> overrides;
    std::optional<bool> glassEffectEnabled;
    std::optional<double> lineSpacing;
    std::optional<bool> moduleBgEnabled;
    std::optional<double> sectionSpacing;
    std::optional<bool> uppercaseHeaders;
    std::optional<double> moduleHeaderFontSize;
    std::optional<double> topEdgePadding;
    std::optional<double> bottomEdgePadding;
    std::optional<double> leftTopEdgePadding;
    std::optional<double> rightTopEdgePadding;
    std::optional<double> leftBottomEdgePadding;
    std::optional<double> rightBottomEdgePadding;
    std::optional<double> nativeLightShellTintOpacity;
    std::optional<double> nativeLightShellOverlayOpacity;
    std::optional<double> nativeLightCardTintOpacity;
    std::optional<double> nativeDarkShellTintOpacity;
    std::optional<double> nativeDarkShellOverlayOpacity;
    std::optional<double> nativeDarkCardTintOpacity;
    std::optional<double> fontScale;
    std::optional<QString> densityPreset;
    std::optional<qint64> designVersion;

    bool operator==(const PersistedTheme &) const = default;

    // The record that saving writes for these settings, in the current layout.
    static PersistedTheme fromSettings(const ThemeSettings &settings);

    // Absent values are left out, never null.
    QJsonObject toJson() const;
    // Fails when "selectedThemeID" is missing or null, or any key holds the wrong type.
    static std::optional<PersistedTheme> fromJson(const QJsonObject &object);
    // The same from the file's bytes; fails also on text that is not a JSON object.
    static std::optional<PersistedTheme> decode(const QByteArray &bytes);
};

} // namespace qm
