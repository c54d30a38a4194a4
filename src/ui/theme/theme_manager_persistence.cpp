// Saving and loading theme.json, and carrying older layouts and designs over.

#include "base/date.h"
#include "models/json_coding.h"
#include "ui/theme/persisted_theme.h"
#include "ui/theme/theme_catalog.h"
#include "ui/theme/theme_manager.h"
#include "writable/writable_files.h"

#include <cmath>

namespace qm {

namespace {

// lo at or below lo (or not a number), hi above hi, else the value.
double clamped(double value, double lo, double hi)
{
    if (value <= lo || std::isnan(value))
        return lo;
    return value > hi ? hi : value;
}

std::optional<double> clamped(std::optional<double> value, double lo, double hi)
{
    if (!value)
        return std::nullopt;
    return clamped(*value, lo, hi);
}

// Files of the older "density" design stored 10 to 12 for what is now 15; a scale
// factor came before absolute sizes.
double loadedFontSize(const PersistedTheme &stored, double fallback)
{
    if (stored.densityPreset && stored.fontSize) {
        const double whole = std::round(*stored.fontSize);
        if (whole == 10 || whole == 11 || whole == 12)
            return 15;
    }
    if (stored.fontSize)
        return clamped(*stored.fontSize, 7, 18);
    if (stored.fontScale)
        return clamped(*stored.fontScale * 11, 7, 18);
    return fallback;
}

} // namespace

void ThemeManager::persist()
{
    if (m_loading) {
        m_persistPending = true;
        return;
    }
    const QByteArray bytes = compactJson(PersistedTheme::fromSettings(m_settings).toJson());
    // A file we could not decode may be the user's only copy of their settings: it is
    // moved aside rather than written over. A failure leaves the old file; the next write retries.
    std::optional<QString> error = writeDataFileKeepingUnreadable(
        m_environment.configPath, bytes,
        [](const QByteArray &existing) { return PersistedTheme::decode(existing).has_value(); }, Date::now());
    if (error == m_lastWriteError)
        return;
    m_lastWriteError = std::move(error);
    emit lastWriteErrorChanged();
}

void ThemeManager::loadFromDisk()
{
    const FileContents contents = readWholeFile(m_environment.configPath);
    if (contents.status != FileContents::Status::read)
        return;
    const std::optional<PersistedTheme> stored = PersistedTheme::decode(contents.bytes);
    if (!stored)
        return;

    // Every value goes through its setter as a user's write would; the saves and theme
    // applications those setters ask for run once, at the end.
    m_loading = true;
    setCustomThemeName(stored->customThemeName);
    if (stored->customThemeBaseID) {
        const QString base = ThemeCatalog::migratedThemeID(*stored->customThemeBaseID);
        if (ThemeCatalog::find(base))
            setCustomThemeBaseID(base);
    }
    setSelectedThemeID(ThemeCatalog::migratedThemeID(stored->selectedThemeID));
    setFontSize(loadedFontSize(*stored, m_settings.fontSize));
    setLeftSidebarFontSize(clamped(stored->leftSidebarFontSize, 7, 24));
    setRightSidebarFontSize(clamped(stored->rightSidebarFontSize, 7, 24));
    setBottomSidebarFontSize(clamped(stored->bottomSidebarFontSize, 7, 24));
    setDisplayFontName(stored->displayFontName);
    setMonoFontName(stored->monoFontName);
    setUseMonospaceForDiffViews(stored->useMonospaceForDiffViews.value_or(true));
    setUseMonospaceForSourceViews(stored->useMonospaceForSourceViews.value_or(true));
    setUseMonospaceForFileExplorer(stored->useMonospaceForFileExplorer.value_or(true));
    setUseMonospaceForGitMetadata(stored->useMonospaceForGitMetadata.value_or(true));
    if (stored->overrides)
        setOverrides(*stored->overrides);
    setGlassEffectEnabled(stored->glassEffectEnabled.value_or(false));
    // No control writes the spacings, paddings and opacities below, so only a hand edit
    // brings a value no layout can hold; each is kept within what one can.
    if (stored->lineSpacing)
        setLineSpacing(clamped(*stored->lineSpacing, 0, ThemeLimits::maximumSpacing));
    if (stored->moduleBgEnabled)
        setModuleBgEnabled(*stored->moduleBgEnabled);
    if (stored->sectionSpacing)
        setSectionSpacing(clamped(*stored->sectionSpacing, 0, ThemeLimits::maximumSpacing));
    if (stored->uppercaseHeaders)
        setUppercaseHeaders(*stored->uppercaseHeaders);
    if (stored->moduleHeaderFontSize)
        setModuleHeaderFontSize(clamped(*stored->moduleHeaderFontSize, 8, 24));
    // One shared top and bottom padding came before the per-edge ones.
    const double top = stored->topEdgePadding.value_or(0);
    const double bottom = stored->bottomEdgePadding.value_or(0);
    const auto padding = [](double value) { return clamped(value, 0, ThemeLimits::maximumEdgePadding); };
    setLeftTopEdgePadding(padding(stored->leftTopEdgePadding.value_or(top)));
    setRightTopEdgePadding(padding(stored->rightTopEdgePadding.value_or(top)));
    setLeftBottomEdgePadding(padding(stored->leftBottomEdgePadding.value_or(bottom)));
    setRightBottomEdgePadding(padding(stored->rightBottomEdgePadding.value_or(bottom)));
    const std::pair<std::optional<double>, void (ThemeManager::*)(double)> opacities[] = {
        {stored->nativeLightShellTintOpacity, &ThemeManager::setNativeLightShellTintOpacity},
        {stored->nativeLightShellOverlayOpacity, &ThemeManager::setNativeLightShellOverlayOpacity},
        {stored->nativeLightCardTintOpacity, &ThemeManager::setNativeLightCardTintOpacity},
        {stored->nativeDarkShellTintOpacity, &ThemeManager::setNativeDarkShellTintOpacity},
        {stored->nativeDarkShellOverlayOpacity, &ThemeManager::setNativeDarkShellOverlayOpacity},
        {stored->nativeDarkCardTintOpacity, &ThemeManager::setNativeDarkCardTintOpacity},
    };
    for (const auto &[value, setter] : opacities) {
        if (value)
            (this->*setter)(clamped(*value, 0, 1));
    }
    migrateDesignDefaultsIfNeeded(stored->designVersion);
    m_loading = false;

    // The selection was written above, so the theme is always applied here; this also
    // puts the resolved theme in force, which ends every successful load.
    m_applyPending = false;
    applyTheme();
    m_persistPending = false;
    persist();
}

void ThemeManager::migrateDesignDefaultsIfNeeded(std::optional<qint64> version)
{
    if (version && *version >= PersistedTheme::currentDesignVersion)
        return;
    setSelectedThemeID(ThemeCatalog::codexLight().id);
    setModuleBgEnabled(false);
    setSectionSpacing(22);
    setLineSpacing(4);
    setUppercaseHeaders(false);
    setModuleHeaderFontSize(11);
    setOverrides(ThemeOverrides());
}

} // namespace qm
