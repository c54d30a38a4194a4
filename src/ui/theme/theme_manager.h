#pragma once

#include "models/sidebar_edge.h"
#include "ui/theme/quillmarsh_monospace_scope.h"
#include "ui/theme/terminal_background.h"
#include "ui/theme/theme_definition.h"
#include "ui/theme/theme_settings.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <optional>

namespace qm {

class SystemAppearance;

// The one holder of the appearance settings and of the theme in force (`current`).
// Every setter saves ~/.quillmarsh/theme.json at once (also when the value is
// unchanged, which notifies nobody); the theme settings also re-resolve `current` and
// the application palette first. Views read `current` and `settings()` while drawing
// and redraw on `changed`/`currentChanged`. Main thread only.
class ThemeManager : public QObject {
    Q_OBJECT
public:
    enum class Setting {
        current, selectedThemeID, overrides, glassEffectEnabled, customThemeName, customThemeBaseID,
        fontSize, leftSidebarFontSize, rightSidebarFontSize, bottomSidebarFontSize, displayFontName,
        monoFontName, useMonospaceForDiffViews, useMonospaceForSourceViews, useMonospaceForFileExplorer,
        useMonospaceForGitMetadata, lineSpacing, moduleBgEnabled, sectionSpacing, uppercaseHeaders,
        moduleHeaderFontSize, leftTopEdgePadding, rightTopEdgePadding, leftBottomEdgePadding,
        rightBottomEdgePadding, nativeLightShellTintOpacity, nativeLightShellOverlayOpacity,
        nativeLightCardTintOpacity, nativeDarkShellTintOpacity, nativeDarkShellOverlayOpacity,
        nativeDarkCardTintOpacity,
    };
    Q_ENUM(Setting)

    // What the manager reads besides its settings file.
    struct Environment {
        QString configPath; // theme.json
        TerminalConfigLocations terminals;
        // The desktop's light/dark preference; null means none is known.
        QPointer<SystemAppearance> systemAppearance;
        // Whether the palette the platform gave, before we set ours, is dark: the
        // preference to follow when the desktop states none.
        bool platformPrefersDark = false;

        // ~/.quillmarsh/theme.json, the standard terminal folders, the desktop portal and
        // the application's present palette.
        static Environment standard();
    };

    // Loads the settings file (carrying older layouts over) and starts following the
    // desktop's light/dark preference.
    explicit ThemeManager(Environment environment, QObject *parent = nullptr);
    ~ThemeManager() override;

    // The application's instance, made on first use (after the application object).
    static ThemeManager &shared();

    const ThemeDefinition &current() const { return m_current; }
    const ThemeSettings &settings() const { return m_settings; }

    void setSelectedThemeID(const QString &id);
    void setOverrides(const ThemeOverrides &overrides);
    void setGlassEffectEnabled(bool enabled);
    void setCustomThemeName(const std::optional<QString> &name);
    void setCustomThemeBaseID(const std::optional<QString> &id);
    void setFontSize(double size);
    void setLeftSidebarFontSize(std::optional<double> size);
    void setRightSidebarFontSize(std::optional<double> size);
    void setBottomSidebarFontSize(std::optional<double> size);
    void setDisplayFontName(const std::optional<QString> &family);
    void setMonoFontName(const std::optional<QString> &family);
    void setUseMonospaceForDiffViews(bool enabled);
    void setUseMonospaceForSourceViews(bool enabled);
    void setUseMonospaceForFileExplorer(bool enabled);
    void setUseMonospaceForGitMetadata(bool enabled);
    void setLineSpacing(double spacing);
    void setModuleBgEnabled(bool enabled);
    void setSectionSpacing(double spacing);
    void setUppercaseHeaders(bool enabled);
    void setModuleHeaderFontSize(double size);
    void setLeftTopEdgePadding(double padding);
    void setRightTopEdgePadding(double padding);
    void setLeftBottomEdgePadding(double padding);
    void setRightBottomEdgePadding(double padding);
    void setNativeLightShellTintOpacity(double opacity);
    void setNativeLightShellOverlayOpacity(double opacity);
    void setNativeLightCardTintOpacity(double opacity);
    void setNativeDarkShellTintOpacity(double opacity);
    void setNativeDarkShellOverlayOpacity(double opacity);
    void setNativeDarkCardTintOpacity(double opacity);

    // The base text size of the panel at `edge`: its own size, else fontSize.
    double sidebarFontSize(SidebarEdge edge) const;
    // Steps the edge's size by `delta` within 7 to 24; a result equal to fontSize
    // clears the edge's own size.
    void adjustSidebarFontSize(double delta, SidebarEdge edge);
    // The left and right panels' extra insets; the bottom edge has none (no effect).
    void setTopEdgePadding(double value, SidebarEdge edge);
    void setBottomEdgePadding(double value, SidebarEdge edge);
    bool usesMonospace(std::optional<QuillmarshMonospaceScope> scope) const;

    // Resolves the selection into `current` (keeping it when the selection names
    // nothing), notifies, and gives the application the theme's light or dark palette.
    void applyTheme();
    // Selects the next theme of the header's cycle; returns its name.
    QString cycleToolbarTheme();

    // Why the last save of theme.json failed (the file then holds the settings before
    // it); nothing after a save that succeeded. Announced by lastWriteErrorChanged.
    const std::optional<QString> &lastWriteError() const { return m_lastWriteError; }

    // The custom theme as it would be shown (its base with the overrides, under its
    // name); absent without a base the catalogue knows.
    std::optional<ThemeDefinition> customThemePreview() const;
    // The trimmed custom name, else "Custom Theme".
    QString customThemeDisplayName() const;

signals:
    void changed(qm::ThemeManager::Setting setting);
    // Every applyTheme(), also when the theme stayed the same.
    void currentChanged();
    // A save failed where the one before did not, failed for another reason, or
    // succeeded after one that failed.
    void lastWriteErrorChanged();

private:
    enum class AfterWrite { persist, applyAndPersist, applyIfCustomAndPersist };

    template <typename T>
    void write(T ThemeSettings::*member, T value, Setting setting, AfterWrite after = AfterWrite::persist);
    void runAfterWrite(AfterWrite after);
    void setCurrent(const ThemeDefinition &theme);

    // The selected theme before the glass step; absent when the selection names nothing.
    std::optional<ThemeDefinition> resolvedSelectedTheme() const;
    // The same after the glass step.
    std::optional<ThemeDefinition> resolvedCurrentTheme() const;
    // The theme for "system-auto": the catalogue theme nearest the terminal's background,
    // else the glass theme of the desktop's light or dark preference.
    ThemeDefinition resolveTerminalTheme() const;
    // The desktop's preference: the portal's, else the platform palette's.
    bool systemPrefersDark() const;

    void persist();
    void loadFromDisk();
    void migrateDesignDefaultsIfNeeded(std::optional<qint64> version);
    void observeSystemAppearance();

    Environment m_environment;
    ThemeSettings m_settings;
    ThemeDefinition m_current;
    // While loading, saving and applying wait for the end of the load.
    bool m_loading = false;
    bool m_applyPending = false;
    bool m_persistPending = false;
    std::optional<QString> m_lastWriteError;
};

} // namespace qm
