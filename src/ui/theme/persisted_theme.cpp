/*
 * Converts the stored theme between settings, a record of optionals and JSON. Three tables pair
 * each text, number and boolean key with its member, and both toJson and fromJson loop over them,
 * so the two directions cannot drift apart. The theme ID, the overrides and the design version are
 * handled by name because one is required and the others have types of their own. Saving goes from
 * fromSettings to toJson; loading goes from decode to fromJson, which yields either a whole record
 * or nothing.
 */
#include "ui/theme/persisted_theme.h"

#include "models/strict_json_reader.h"
#include "ui/theme/theme_settings.h"



namespace qm {

namespace {

// One row of a key table: the JSON name and a pointer to the member that holds its value. T makes
// the compiler reject a member of another type.
template <typename T>
struct Key {
    const char *name;
    std::optional<T> PersistedTheme::*member;
};

// A new optional text, number or boolean needs a row in the matching table to be read and written
// at all, and a line in fromSettings to be saved from the settings. The names are the file format:
// renaming one makes existing files lose that value.
const Key<QString> kTextKeys[] = {
    {"customThemeName", &PersistedTheme::customThemeName},
    {"customThemeBaseID", &PersistedTheme::customThemeBaseID},
    {"displayFontName", &PersistedTheme::displayFontName},
    {"monoFontName", &PersistedTheme::monoFontName},
    {"densityPreset", &PersistedTheme::densityPreset},
};

const Key<double> kNumberKeys[] = {
    {"fontSize", &PersistedTheme::fontSize},
    {"leftSidebarFontSize", &PersistedTheme::leftSidebarFontSize},
    {"rightSidebarFontSize", &PersistedTheme::rightSidebarFontSize},
    {"bottomSidebarFontSize", &PersistedTheme::bottomSidebarFontSize},
    {"lineSpacing", &PersistedTheme::lineSpacing},
    {"sectionSpacing", &PersistedTheme::sectionSpacing},
    {"moduleHeaderFontSize", &PersistedTheme::moduleHeaderFontSize},
    {"topEdgePadding", &PersistedTheme::topEdgePadding},
    {"bottomEdgePadding", &PersistedTheme::bottomEdgePadding},
    {"leftTopEdgePadding", &PersistedTheme::leftTopEdgePadding},
    {"rightTopEdgePadding", &PersistedTheme::rightTopEdgePadding},
    {"leftBottomEdgePadding", &PersistedTheme::leftBottomEdgePadding},
    {"rightBottomEdgePadding", &PersistedTheme::rightBottomEdgePadding},
    {"nativeLightShellTintOpacity", &PersistedTheme::nativeLightShellTintOpacity},
    {"nativeLightShellOverlayOpacity", &PersistedTheme::nativeLightShellOverlayOpacity},
    {"nativeLightCardTintOpacity", &PersistedTheme::nativeLightCardTintOpacity},
    {"nativeDarkShellTintOpacity", &PersistedTheme::nativeDarkShellTintOpacity},
    {"nativeDarkShellOverlayOpacity", &PersistedTheme::nativeDarkShellOverlayOpacity},
    {"nativeDarkCardTintOpacity", &PersistedTheme::nativeDarkCardTintOpacity},
    {"fontScale", &PersistedTheme::fontScale},
};

const Key<bool> kBooleanKeys[] = {
    {"useMonospaceForDiffViews", &PersistedTheme::useMonospaceForDiffViews},
    {"useMonospaceForSourceViews", &PersistedTheme::useMonospaceForSourceViews},
    {"useMonospaceForFileExplorer", &PersistedTheme::useMonospaceForFileExplorer},
    {"useMonospaceForGitMetadata", &PersistedTheme::useMonospaceForGitMetadata},
    {"glassEffectEnabled", &PersistedTheme::glassEffectEnabled},
    {"moduleBgEnabled", &PersistedTheme::moduleBgEnabled},
    {"uppercaseHeaders", &PersistedTheme::uppercaseHeaders},
};

// Shared by toJson and fromJson, so that the reader looks for the very names the writer used.
const QLatin1StringView kSelectedThemeIDKey("selectedThemeID");
const QLatin1StringView kOverridesKey("overrides");
const QLatin1StringView kDesignVersionKey("designVersion");

} // namespace

// Copies field by field, so a setting left out here is silently not saved. fontScale and
// densityPreset are deliberately not set, which keeps them out of newly written files.
PersistedTheme PersistedTheme::fromSettings(const ThemeSettings &s)
{
    PersistedTheme p;
    p.selectedThemeID = s.selectedThemeID;
    p.customThemeName = s.customThemeName;
    p.customThemeBaseID = s.customThemeBaseID;
    p.fontSize = s.fontSize;
    p.leftSidebarFontSize = s.leftSidebarFontSize;
    p.rightSidebarFontSize = s.rightSidebarFontSize;
    p.bottomSidebarFontSize = s.bottomSidebarFontSize;
    p.displayFontName = s.displayFontName;
    p.monoFontName = s.monoFontName;
    p.useMonospaceForDiffViews = s.useMonospaceForDiffViews;
    p.useMonospaceForSourceViews = s.useMonospaceForSourceViews;
    p.useMonospaceForFileExplorer = s.useMonospaceForFileExplorer;
    p.useMonospaceForGitMetadata = s.useMonospaceForGitMetadata;
    // Empty overrides stay unset, so toJson writes no "overrides" key rather than an empty object.
    if (!s.overrides.isEmpty())
        p.overrides = s.overrides;
    p.glassEffectEnabled = s.glassEffectEnabled;
    p.lineSpacing = s.lineSpacing;
    p.moduleBgEnabled = s.moduleBgEnabled;
    p.sectionSpacing = s.sectionSpacing;
    p.uppercaseHeaders = s.uppercaseHeaders;
    p.moduleHeaderFontSize = s.moduleHeaderFontSize;
    // With a left padding of 12 and a right one of 8, the older key gets 12; the right side's
    // value is stored only under its own key.
    p.topEdgePadding = s.leftTopEdgePadding;
    p.bottomEdgePadding = s.leftBottomEdgePadding;
    p.leftTopEdgePadding = s.leftTopEdgePadding;
    p.rightTopEdgePadding = s.rightTopEdgePadding;
    p.leftBottomEdgePadding = s.leftBottomEdgePadding;
    p.rightBottomEdgePadding = s.rightBottomEdgePadding;
    p.nativeLightShellTintOpacity = s.nativeLightShellTintOpacity;
    p.nativeLightShellOverlayOpacity = s.nativeLightShellOverlayOpacity;
    p.nativeLightCardTintOpacity = s.nativeLightCardTintOpacity;
    p.nativeDarkShellTintOpacity = s.nativeDarkShellTintOpacity;
    p.nativeDarkShellOverlayOpacity = s.nativeDarkShellOverlayOpacity;
    p.nativeDarkCardTintOpacity = s.nativeDarkCardTintOpacity;
    // Stamps the current version whatever version the settings were loaded from, since the record
    // is in the current layout.
    p.designVersion = currentDesignVersion;
    return p;
}

QJsonObject PersistedTheme::toJson() const
{
    QJsonObject object;
    // Written unconditionally, even when empty, because fromJson refuses a record without this
    // key.
    object.insert(kSelectedThemeIDKey, selectedThemeID);
    for (const auto &key : kTextKeys)
        insertOptional(object, QLatin1StringView(key.name), this->*key.member);
    for (const auto &key : kNumberKeys)
        insertOptional(object, QLatin1StringView(key.name), this->*key.member);
    for (const auto &key : kBooleanKeys)
        insertOptional(object, QLatin1StringView(key.name), this->*key.member);
    insertOptionalRecord(object, kOverridesKey, overrides);
    insertOptional(object, kDesignVersionKey, designVersion);
    return object;
}

// Reads every key first and asks the reader once at the end whether all went well. Until then p
// may be only partly filled, so it must not be used before the ok() test.
std::optional<PersistedTheme> PersistedTheme::fromJson(const QJsonObject &object)
{
    StrictJsonReader read(object);
    PersistedTheme p;
    p.selectedThemeID = read.string(kSelectedThemeIDKey);
    for (const auto &key : kTextKeys)
        p.*key.member = read.optionalString(QLatin1StringView(key.name));
    for (const auto &key : kNumberKeys)
        p.*key.member = read.optionalNumber(QLatin1StringView(key.name));
    for (const auto &key : kBooleanKeys)
        p.*key.member = read.optionalBoolean(QLatin1StringView(key.name));
    p.overrides = read.optionalObject<ThemeOverrides>(kOverridesKey);
    // Stays unset when the key is missing, so a caller can tell a record without a version from
    // one at currentDesignVersion.
    p.designVersion = read.optionalInteger(kDesignVersionKey);
    if (!read.ok())
        return std::nullopt;
    return p;
}

// Bytes that do not parse and an object with a bad key both give nullopt, so a caller cannot tell
// the two apart from the result.
std::optional<PersistedTheme> PersistedTheme::decode(const QByteArray &bytes)
{
    const std::optional<QJsonObject> object = parseJsonObject(bytes);
    if (!object)
        return std::nullopt;
    return fromJson(*object);
}

} // namespace qm
