/*
 * Holds the user's theme settings and the theme in force, and tells listeners when either changes.
 * The setters hand their value to write, which stores it, signals a real change and passes on to
 * runAfterWrite, where the theme is reapplied if the setting calls for it and the settings are
 * persisted. The sidebar and padding helpers pick a field by edge and go through the same setters,
 * so they signal and save in the same way.
 */
#include "ui/theme/theme_manager.h"

#include "platform/system_appearance.h"
#include "ui/theme/theme_catalog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

namespace qm {

namespace {

// Compares the window with its text instead of using a fixed threshold: a window at lightness 30
// under text at 220 is dark, and equal values count as light.
bool paletteIsDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

} // namespace

ThemeManager::Environment ThemeManager::Environment::standard()
{
    Environment environment;
    environment.configPath = QDir::homePath() + QStringLiteral("/.quillmarsh/theme.json");
    environment.terminals = TerminalConfigLocations::standard();
    environment.systemAppearance = SystemAppearance::shared();
    // The cast gives null without an application or with a console-only one, and the && then skips
    // the palette and leaves the flag false. The palette is read once here, so the flag does not
    // follow later palette changes.
    environment.platformPrefersDark = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && paletteIsDark(QGuiApplication::palette());
    return environment;
}

// The dark glass theme gives m_current a complete value before loadFromDisk runs, so there is a
// theme to read whatever the settings file holds.
ThemeManager::ThemeManager(Environment environment, QObject *parent)
    : QObject(parent), m_environment(std::move(environment)), m_current(ThemeCatalog::thickGlassDark())
{
    loadFromDisk();
    observeSystemAppearance();
}

ThemeManager::~ThemeManager() = default;

ThemeManager &ThemeManager::shared()
{
    // Owned by the application object, like the platform sources it listens to.
    static QPointer<ThemeManager> instance;
    // QPointer turns null when the application object deletes its child, so a later call builds a
    // new manager instead of returning a dangling one. The parent is taken at creation, so the
    // application must exist before the first call for it to own the manager.
    if (!instance)
        instance = new ThemeManager(Environment::standard(), QCoreApplication::instance());
    return *instance;
}

// T is deduced from both the member and the value, so a setter must pass exactly the field's type,
// for instance an optional and not a plain double. An unchanged value sends no signal but still
// goes through runAfterWrite, so selecting the current theme again reapplies and persists it.
template <typename T>
void ThemeManager::write(T ThemeSettings::*member, T value, Setting setting, AfterWrite after)
{
    T &slot = m_settings.*member;
    // Compared before the assignment, which overwrites the old value. The signal follows the
    // assignment so that listeners read the new setting, but it precedes the reapply, so the
    // current theme may still be the old one at that moment.
    const bool differs = !(slot == value);
    slot = std::move(value);
    if (differs)
        emit changed(setting);
    runAfterWrite(after);
}

void ThemeManager::runAfterWrite(AfterWrite after)
{
    // The custom base matters only while the custom theme is selected; with another theme
    // selected, a new base id is persisted without touching the theme in force.
    const bool apply = after == AfterWrite::applyAndPersist
        || (after == AfterWrite::applyIfCustomAndPersist && m_settings.selectedThemeID == kCustomThemeID);
    if (apply) {
        // While m_loading is set, the need to apply is only noted, so several writes during a load
        // leave one pending flag and not one rebuild each.
        if (m_loading)
            m_applyPending = true;
        else
            applyTheme();
    }
    persist();
}

// The new theme is in place before either signal, so listeners to both see the same one. There is
// no comparison, so setting an equal theme signals again.
void ThemeManager::setCurrent(const ThemeDefinition &theme)
{
    m_current = theme;
    emit changed(Setting::current);
    emit currentChanged();
}

// The id is stored as given, with no migration or lookup at this point.
void ThemeManager::setSelectedThemeID(const QString &id)
{
    write(&ThemeSettings::selectedThemeID, id, Setting::selectedThemeID, AfterWrite::applyAndPersist);
}

void ThemeManager::setOverrides(const ThemeOverrides &overrides)
{
    write(&ThemeSettings::overrides, overrides, Setting::overrides, AfterWrite::applyAndPersist);
}

void ThemeManager::setGlassEffectEnabled(bool enabled)
{
    write(&ThemeSettings::glassEffectEnabled, enabled, Setting::glassEffectEnabled, AfterWrite::applyAndPersist);
}

void ThemeManager::setCustomThemeName(const std::optional<QString> &name)
{
    write(&ThemeSettings::customThemeName, name, Setting::customThemeName);
}

void ThemeManager::setCustomThemeBaseID(const std::optional<QString> &id)
{
    write(&ThemeSettings::customThemeBaseID, id, Setting::customThemeBaseID, AfterWrite::applyIfCustomAndPersist);
}

// Also moves each sidebar that has no size of its own, yet only Setting::fontSize is signalled, so
// a view showing a sidebar size must listen for both settings.
void ThemeManager::setFontSize(double size)
{
    write(&ThemeSettings::fontSize, size, Setting::fontSize);
}

// An empty optional removes the sidebar's own size and makes it follow fontSize again.
void ThemeManager::setLeftSidebarFontSize(std::optional<double> size)
{
    write(&ThemeSettings::leftSidebarFontSize, size, Setting::leftSidebarFontSize);
}

void ThemeManager::setRightSidebarFontSize(std::optional<double> size)
{
    write(&ThemeSettings::rightSidebarFontSize, size, Setting::rightSidebarFontSize);
}

void ThemeManager::setBottomSidebarFontSize(std::optional<double> size)
{
    write(&ThemeSettings::bottomSidebarFontSize, size, Setting::bottomSidebarFontSize);
}

void ThemeManager::setDisplayFontName(const std::optional<QString> &family)
{
    write(&ThemeSettings::displayFontName, family, Setting::displayFontName);
}

void ThemeManager::setMonoFontName(const std::optional<QString> &family)
{
    write(&ThemeSettings::monoFontName, family, Setting::monoFontName);
}

// This setter and the three after it each control one scope that usesMonospace answers for.
void ThemeManager::setUseMonospaceForDiffViews(bool enabled)
{
    write(&ThemeSettings::useMonospaceForDiffViews, enabled, Setting::useMonospaceForDiffViews);
}

void ThemeManager::setUseMonospaceForSourceViews(bool enabled)
{
    write(&ThemeSettings::useMonospaceForSourceViews, enabled, Setting::useMonospaceForSourceViews);
}

void ThemeManager::setUseMonospaceForFileExplorer(bool enabled)
{
    write(&ThemeSettings::useMonospaceForFileExplorer, enabled, Setting::useMonospaceForFileExplorer);
}

void ThemeManager::setUseMonospaceForGitMetadata(bool enabled)
{
    write(&ThemeSettings::useMonospaceForGitMetadata, enabled, Setting::useMonospaceForGitMetadata);
}

void ThemeManager::setLineSpacing(double spacing)
{
    write(&ThemeSettings::lineSpacing, spacing, Setting::lineSpacing);
}

void ThemeManager::setModuleBgEnabled(bool enabled)
{
    write(&ThemeSettings::moduleBgEnabled, enabled, Setting::moduleBgEnabled);
}

void ThemeManager::setSectionSpacing(double spacing)
{
    write(&ThemeSettings::sectionSpacing, spacing, Setting::sectionSpacing);
}

void ThemeManager::setUppercaseHeaders(bool enabled)
{
    write(&ThemeSettings::uppercaseHeaders, enabled, Setting::uppercaseHeaders);
}

void ThemeManager::setModuleHeaderFontSize(double size)
{
    write(&ThemeSettings::moduleHeaderFontSize, size, Setting::moduleHeaderFontSize);
}

void ThemeManager::setLeftTopEdgePadding(double padding)
{
    write(&ThemeSettings::leftTopEdgePadding, padding, Setting::leftTopEdgePadding);
}

void ThemeManager::setRightTopEdgePadding(double padding)
{
    write(&ThemeSettings::rightTopEdgePadding, padding, Setting::rightTopEdgePadding);
}

void ThemeManager::setLeftBottomEdgePadding(double padding)
{
    write(&ThemeSettings::leftBottomEdgePadding, padding, Setting::leftBottomEdgePadding);
}

void ThemeManager::setRightBottomEdgePadding(double padding)
{
    write(&ThemeSettings::rightBottomEdgePadding, padding, Setting::rightBottomEdgePadding);
}

// Stored as passed: neither this setter nor write limits the value.
void ThemeManager::setNativeLightShellTintOpacity(double opacity)
{
    write(&ThemeSettings::nativeLightShellTintOpacity, opacity, Setting::nativeLightShellTintOpacity);
}

void ThemeManager::setNativeLightShellOverlayOpacity(double opacity)
{
    write(&ThemeSettings::nativeLightShellOverlayOpacity, opacity, Setting::nativeLightShellOverlayOpacity);
}

void ThemeManager::setNativeLightCardTintOpacity(double opacity)
{
    write(&ThemeSettings::nativeLightCardTintOpacity, opacity, Setting::nativeLightCardTintOpacity);
}

void ThemeManager::setNativeDarkShellTintOpacity(double opacity)
{
    write(&ThemeSettings::nativeDarkShellTintOpacity, opacity, Setting::nativeDarkShellTintOpacity);
}

void ThemeManager::setNativeDarkShellOverlayOpacity(double opacity)
{
    write(&ThemeSettings::nativeDarkShellOverlayOpacity, opacity, Setting::nativeDarkShellOverlayOpacity);
}

void ThemeManager::setNativeDarkCardTintOpacity(double opacity)
{
    write(&ThemeSettings::nativeDarkCardTintOpacity, opacity, Setting::nativeDarkCardTintOpacity);
}

// Falls back to the shared size only when the edge has no value of its own: with fontSize 13 and
// the left size unset, left gives 13.
double ThemeManager::sidebarFontSize(SidebarEdge edge) const
{
    std::optional<double> own;
    switch (edge) {
    case SidebarEdge::left: own = m_settings.leftSidebarFontSize; break;
    case SidebarEdge::right: own = m_settings.rightSidebarFontSize; break;
    case SidebarEdge::bottom: own = m_settings.bottomSidebarFontSize; break;
    }
    return own.value_or(m_settings.fontSize);
}

void ThemeManager::adjustSidebarFontSize(double delta, SidebarEdge edge)
{
    // Steps from the size in effect, so the first step of an unset sidebar starts at the shared
    // size. The result stays within 7 to 24: 23.5 plus 1 gives 24.
    const double size = std::clamp(sidebarFontSize(edge) + delta, 7.0, 24.0);
    // A size that lands back on the shared one is stored as unset. With fontSize 13, one step up
    // stores 14, and one step down clears it, so the sidebar follows fontSize again. The tolerance
    // absorbs rounding left by fractional steps.
    const std::optional<double> own =
        std::abs(size - m_settings.fontSize) < 0.01 ? std::nullopt : std::optional<double>(size);
    switch (edge) {
    case SidebarEdge::left: setLeftSidebarFontSize(own); break;
    case SidebarEdge::right: setRightSidebarFontSize(own); break;
    case SidebarEdge::bottom: setBottomSidebarFontSize(own); break;
    }
}

// Only left and right have these paddings; a call for the bottom edge does nothing, with no signal
// and no save.
void ThemeManager::setTopEdgePadding(double value, SidebarEdge edge)
{
    if (edge == SidebarEdge::left)
        setLeftTopEdgePadding(value);
    else if (edge == SidebarEdge::right)
        setRightTopEdgePadding(value);
}

void ThemeManager::setBottomEdgePadding(double value, SidebarEdge edge)
{
    if (edge == SidebarEdge::left)
        setLeftBottomEdgePadding(value);
    else if (edge == SidebarEdge::right)
        setRightBottomEdgePadding(value);
}

// Without a scope the answer is false, whatever the four switches say.
bool ThemeManager::usesMonospace(std::optional<QuillmarshMonospaceScope> scope) const
{
    if (!scope)
        return false;
    switch (*scope) {
    case QuillmarshMonospaceScope::diffViews: return m_settings.useMonospaceForDiffViews;
    case QuillmarshMonospaceScope::sourceViews: return m_settings.useMonospaceForSourceViews;
    case QuillmarshMonospaceScope::fileExplorer: return m_settings.useMonospaceForFileExplorer;
    case QuillmarshMonospaceScope::gitMetadata: return m_settings.useMonospaceForGitMetadata;
    }
    return false;
}

QString ThemeManager::cycleToolbarTheme()
{
    // The custom theme is not in the cycle, so from there the next entry is the first one,
    // system-auto.
    const QString next = ThemeCatalog::nextToolbarThemeID(m_settings.selectedThemeID);
    setSelectedThemeID(next);
    const ThemeDefinition *theme = ThemeCatalog::find(next);
    // The name comes from the catalogue entry, so system-auto reports its own name and not that of
    // the theme it leads to. An id the catalogue lacks gives an empty string, though it has been
    // selected by then.
    return theme ? theme->name : QString();
}

} // namespace qm
