/*
 * Builds the themes and answers lookups on them. Small factories turn tables of sixteen positional
 * colours into ThemeDefinition values; the accessors keep these in function-local statics, built
 * at first use and then unchanged, so references and pointers to them stay valid while the program
 * runs. all() is assembled from systemAuto(), glass() and solid() but holds its own copies, so
 * compare themes by id and not by address. An id that may be retired goes through
 * migratedThemeID() before a lookup, as in nextToolbarThemeID(). Ghostty and the two native
 * liquid-glass themes have accessors but are not in all().
 */
#include "ui/theme/theme_catalog.h"

#include "base/localized_case_insensitive_order.h"
#include "ui/theme/adaptive_colors.h"
#include "ui/theme/hex_color.h"

#include <algorithm>
#include <array>
#include <limits>

namespace qm {

namespace {

// A mistyped literal would become an invalid QColor rather than an error, so it would show only on
// screen.
QColor hex(const char *text)
{
    // Every literal of the tables is a valid colour.
    return colorFromHex(QString::fromLatin1(text)).value_or(QColor());
}

// Components run from 0 to 1 and need not fall on byte steps: 0.11 × 255 is 28.05. closestTheme()
// reads 16-bit components, which keep more of such a value than bytes would.
QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}

QColor grey(double white)
{
    return rgb(white, white, white);
}

// Selects the backdrop materials that solid() assigns: `standard` gives ultraThin panels and cards
// with a thin header, `regular` gives regular for all three.
enum class Materials { standard, regular };

// The sixteen colours in field order, `background` to `purple`.
using Palette = std::array<QColor, 16>;

// Colours are matched by position alone, so a swapped pair in a table compiles and shows only as a
// wrong colour. The three material fields are not set here; the factories below fill them in after
// this call.
ThemeDefinition makeTheme(const char *id, const char *name, bool isGlass, bool dark, const Palette &colors)
{
    ThemeDefinition theme;
    theme.id = QString::fromUtf8(id);
    theme.name = QString::fromUtf8(name);
    theme.isGlass = isGlass;
    // Indexes 0 to 8 are the surface and text colours, 9 to 15 the accents; withAccents() relies
    // on the same split and order.
    theme.background = colors[0];
    theme.surface = colors[1];
    theme.surfaceHover = colors[2];
    theme.border = colors[3];
    theme.borderStrong = colors[4];
    theme.inputBg = colors[5];
    theme.text1 = colors[6];
    theme.text2 = colors[7];
    theme.text3 = colors[8];
    theme.blue = colors[9];
    theme.green = colors[10];
    theme.red = colors[11];
    theme.yellow = colors[12];
    theme.mint = colors[13];
    theme.orange = colors[14];
    theme.purple = colors[15];
    theme.prefersDark = dark;
    return theme;
}

// Solid themes carry materials too, though Theme paints their panels from `background` and their
// cards from `surface`.
ThemeDefinition solid(const char *id, const char *name, bool dark, Materials materials, const Palette &colors)
{
    ThemeDefinition theme = makeTheme(id, name, false, dark, colors);
    if (materials == Materials::regular) {
        theme.panelMaterial = ThemeMaterial::regular;
        theme.cardMaterial = ThemeMaterial::regular;
        theme.headerMaterial = ThemeMaterial::regular;
    } else {
        theme.panelMaterial = ThemeMaterial::ultraThin;
        theme.cardMaterial = ThemeMaterial::ultraThin;
        theme.headerMaterial = ThemeMaterial::thin;
    }
    return theme;
}

// Joins nine base colours and seven accents into the sixteen of a palette. The accents are read by
// name here, so this is the place that ties them to the indexes used in makeTheme().
Palette withAccents(std::array<QColor, 9> base, const AccentColors &accents)
{
    return {base[0], base[1], base[2], base[3], base[4], base[5], base[6], base[7], base[8],
            accents.blue, accents.green, accents.red, accents.yellow, accents.mint, accents.orange, accents.purple};
}

// The glass themes draw with the adaptive foreground at fixed opacities, resolved here
// with the theme's own light or dark preference.
ThemeDefinition adaptiveGlass(const char *id, const char *name, bool dark, QColor background,
                              ThemeMaterial panel, ThemeMaterial card, ThemeMaterial header)
{
    // Captures `dark`, so one table of opacities serves both brightnesses and the flag alone
    // selects the foreground.
    const auto primary = [dark](double opacity) { return adaptivePrimary(dark, opacity); };
    // The surfaces are faint layers of the foreground: 0.04 for a surface and 0.07 for its hover
    // state, so hovering strengthens the same tint. The text colours use the same foreground at
    // 0.88 and 0.35, except text2, which takes adaptiveSecondary().
    ThemeDefinition theme = makeTheme(
        id, name, true, dark,
        withAccents({background, primary(0.04), primary(0.07), primary(0.08), primary(0.14), primary(0.05),
                     primary(0.88), adaptiveSecondary(dark), primary(0.35)},
                    systemAccentColors(dark)));
    theme.panelMaterial = panel;
    theme.cardMaterial = card;
    theme.headerMaterial = header;
    return theme;
}

// Unlike adaptiveGlass(), this gives text2 an opacity of its own and uses one material for all
// three fields. isGlass is true here as well, so Theme has to tell these themes apart by id.
ThemeDefinition nativeGlass(const char *id, const char *name, bool dark)
{
    const auto at = [dark](double opacity) { return adaptivePrimary(dark, opacity); };
    // Light and dark need separate tables because their opacities differ: text1 is 0.90 on dark
    // but 0.86 on light, and surface 0.05 against 0.04.
    const std::array<QColor, 9> base = dark
        ? std::array<QColor, 9>{grey(0.08), at(0.05), at(0.08), at(0.08), at(0.14), at(0.05), at(0.90), at(0.62), at(0.38)}
        : std::array<QColor, 9>{grey(0.96), at(0.04), at(0.07), at(0.08), at(0.14), at(0.04), at(0.86), at(0.58), at(0.34)};
    // Used for the dark variant only; the light one takes the system accents. The values are
    // positional, in the field order of AccentColors.
    const AccentColors vivid{rgb(0.40, 0.68, 1.00), rgb(0.35, 0.85, 0.50), rgb(1.00, 0.35, 0.40),
                             rgb(1.00, 0.82, 0.35), rgb(0.35, 0.82, 0.80), rgb(1.00, 0.62, 0.28),
                             rgb(0.72, 0.50, 1.00)};
    ThemeDefinition theme = makeTheme(id, name, true, dark, withAccents(base, dark ? vivid : systemAccentColors(false)));
    theme.panelMaterial = ThemeMaterial::regular;
    theme.cardMaterial = ThemeMaterial::regular;
    theme.headerMaterial = ThemeMaterial::regular;
    return theme;
}

// Each theme lists its colours four to a line: background, surface, surfaceHover, border;
// borderStrong, inputBg, text1, text2; text3, blue, green, red; yellow, mint, orange, purple.
// Roles may share a colour: quillmarsh-dark uses (0.11, 0.12, 0.15) for background, surface and
// border, so its cards have the same fill as the panel.
QList<ThemeDefinition> makeSolidThemes()
{
    // The order matters: all() keeps it, and closestTheme() gives a tie to the earlier theme.
    // solarized-light and everforest-light share the background #FDF6E3, so that exact colour
    // resolves to solarized-light. Ids must be unique, as lookups stop at the first match, and
    // renaming one calls for an entry in migratedThemeID(), or the old id no longer finds its
    // theme. Fewer than sixteen colours would still compile and leave the rest as invalid QColors.
    return {
        solid("codex-light", "Codex Light", false, Materials::standard,
              {hex("#F4F5F7"), hex("#E7EAEF"), hex("#ECEEF2"), hex("#E3E5EA"),
               hex("#D2D5DC"), hex("#FFFFFF"), hex("#21242A"), hex("#5D646E"),
               hex("#979DA8"), hex("#4C7DF0"), hex("#2F9E63"), hex("#E5484D"),
               hex("#CC9B1D"), hex("#38A3A0"), hex("#E8833A"), hex("#8957E5")}),
        solid("codex-dark", "Codex Dark", true, Materials::standard,
              {hex("#1B1C1F"), hex("#2A2C31"), hex("#232529"), hex("#292B30"),
               hex("#3A3D44"), hex("#222428"), hex("#EDEEF0"), hex("#A2A7AF"),
               hex("#6F747C"), hex("#7A91FB"), hex("#4CC38A"), hex("#F2555A"),
               hex("#E5C07B"), hex("#4DB8B4"), hex("#ED9A57"), hex("#B18AF8")}),
        solid("quillmarsh-dark", "Quillmarsh Dark", true, Materials::standard,
              {rgb(0.11, 0.12, 0.15), rgb(0.11, 0.12, 0.15), rgb(0.16, 0.17, 0.21), rgb(0.11, 0.12, 0.15),
               rgb(0.22, 0.24, 0.28), rgb(0.14, 0.15, 0.18), rgb(0.95, 0.95, 0.95), rgb(0.69, 0.78, 0.63),
               rgb(0.53, 0.54, 0.55), rgb(0.51, 0.75, 0.82), rgb(0.64, 0.75, 0.55), rgb(0.75, 0.38, 0.42),
               rgb(0.92, 0.80, 0.55), rgb(0.56, 0.74, 0.73), rgb(0.82, 0.53, 0.44), rgb(0.71, 0.56, 0.68)}),
        solid("quillmarsh-light", "Quillmarsh Light", false, Materials::standard,
              {hex("#FAF4E8"), hex("#FAF4E8"), hex("#F0E9DF"), hex("#FAF4E8"),
               hex("#D8D0C5"), hex("#FCF7EF"), rgb(0.11, 0.12, 0.15), rgb(0.32, 0.46, 0.27),
               rgb(0.56, 0.57, 0.59), rgb(0.15, 0.55, 0.82), rgb(0.38, 0.60, 0.30), rgb(0.75, 0.28, 0.32),
               rgb(0.75, 0.62, 0.15), rgb(0.20, 0.58, 0.56), rgb(0.75, 0.43, 0.18), rgb(0.52, 0.38, 0.62)}),
        solid("classic-mac-light", "Classic macOS", false, Materials::regular,
              {rgb(0.95, 0.95, 0.97), grey(1.00), grey(0.96), grey(0.85),
               grey(0.78), grey(1.00), grey(0.00), rgb(0.24, 0.24, 0.26),
               rgb(0.47, 0.47, 0.50), rgb(0.00, 0.48, 1.00), rgb(0.20, 0.78, 0.35), rgb(1.00, 0.23, 0.19),
               rgb(1.00, 0.80, 0.00), rgb(0.00, 0.78, 0.75), rgb(1.00, 0.58, 0.00), rgb(0.69, 0.32, 0.87)}),
        solid("dracula", "Dracula", true, Materials::standard,
              {hex("#282A36"), hex("#44475A"), hex("#6272A4"), hex("#44475A"),
               hex("#6272A4"), hex("#282A36"), hex("#F8F8F2"), hex("#BCC2CD"),
               hex("#6272A4"), hex("#8BE9FD"), hex("#50FA7B"), hex("#FF5555"),
               hex("#F1FA8C"), hex("#8BE9FD"), hex("#FFB86C"), hex("#BD93F9")}),
        solid("monokai", "Monokai", true, Materials::standard,
              {hex("#272822"), hex("#3E3D32"), hex("#49483E"), hex("#49483E"),
               hex("#75715E"), hex("#272822"), hex("#F8F8F2"), hex("#CFCFC2"),
               hex("#75715E"), hex("#66D9EF"), hex("#A6E22E"), hex("#F92672"),
               hex("#E6DB74"), hex("#66D9EF"), hex("#FD971F"), hex("#AE81FF")}),
        solid("nord", "Nord", true, Materials::standard,
              {hex("#2E3440"), hex("#3B4252"), hex("#434C5E"), hex("#4C566A"),
               hex("#5E81AC"), hex("#3B4252"), hex("#ECEFF4"), hex("#D8DEE9"),
               hex("#81A1C1"), hex("#5E81AC"), hex("#A3BE8C"), hex("#BF616A"),
               hex("#EBCB8B"), hex("#8FBCBB"), hex("#D08770"), hex("#B48EAD")}),
        solid("nord-light", "Nord Light", false, Materials::standard,
              {hex("#ECEFF4"), hex("#E5E9F0"), hex("#D8DEE9"), hex("#D8DEE9"),
               hex("#4C566A"), hex("#E5E9F0"), hex("#2E3440"), hex("#4C566A"),
               hex("#81A1C1"), hex("#5E81AC"), hex("#A3BE8C"), hex("#BF616A"),
               hex("#EBCB8B"), hex("#8FBCBB"), hex("#D08770"), hex("#B48EAD")}),
        solid("solarized-dark", "Solarized Dark", true, Materials::standard,
              {hex("#002B36"), hex("#073642"), hex("#586E75"), hex("#586E75"),
               hex("#657B83"), hex("#073642"), hex("#EEE8D5"), hex("#93A1A1"),
               hex("#839496"), hex("#268BD2"), hex("#859900"), hex("#DC322F"),
               hex("#B58900"), hex("#2AA198"), hex("#CB4B16"), hex("#6C71C4")}),
        solid("solarized-light", "Solarized Light", false, Materials::standard,
              {hex("#FDF6E3"), hex("#EEE8D5"), hex("#93A1A1"), hex("#93A1A1"),
               hex("#839496"), hex("#EEE8D5"), hex("#073642"), hex("#586E75"),
               hex("#657B83"), hex("#268BD2"), hex("#859900"), hex("#DC322F"),
               hex("#B58900"), hex("#2AA198"), hex("#CB4B16"), hex("#6C71C4")}),
        solid("gruvbox-dark", "Gruvbox Dark", true, Materials::standard,
              {hex("#282828"), hex("#3C3836"), hex("#504945"), hex("#665C54"),
               hex("#7C6F64"), hex("#32302F"), hex("#EBDBB2"), hex("#D5C4A1"),
               hex("#928374"), hex("#458588"), hex("#98971A"), hex("#CC241D"),
               hex("#D79921"), hex("#689D6A"), hex("#D65D0E"), hex("#B16286")}),
        solid("gruvbox-light", "Gruvbox Light", false, Materials::standard,
              {hex("#FBF1C7"), hex("#EBDBB2"), hex("#D5C4A1"), hex("#BDAE93"),
               hex("#A89984"), hex("#F2E5BC"), hex("#3C3836"), hex("#665C54"),
               hex("#928374"), hex("#458588"), hex("#79740E"), hex("#CC241D"),
               hex("#D79921"), hex("#427B58"), hex("#D65D0E"), hex("#B16286")}),
        solid("one-dark", "One Dark", true, Materials::standard,
              {hex("#282C34"), hex("#2C313C"), hex("#3E4451"), hex("#3E4451"),
               hex("#5C6370"), hex("#21252B"), hex("#ABB2BF"), hex("#828997"),
               hex("#5C6370"), hex("#61AFEF"), hex("#98C379"), hex("#E06C75"),
               hex("#E5C07B"), hex("#56B6C2"), hex("#D19A66"), hex("#C678DD")}),
        solid("tokyo-night", "Tokyo Night", true, Materials::standard,
              {hex("#1A1B26"), hex("#24283B"), hex("#292E42"), hex("#3B4261"),
               hex("#565F89"), hex("#16161E"), hex("#C0CAF5"), hex("#A9B1D6"),
               hex("#565F89"), hex("#7AA2F7"), hex("#9ECE6A"), hex("#F7768E"),
               hex("#E0AF68"), hex("#7DCFFF"), hex("#FF9E64"), hex("#BB9AF7")}),
        solid("tokyo-night-storm", "Tokyo Night Storm", true, Materials::standard,
              {hex("#24283B"), hex("#1F2335"), hex("#292E42"), hex("#3B4261"),
               hex("#565F89"), hex("#1F2335"), hex("#C0CAF5"), hex("#A9B1D6"),
               hex("#565F89"), hex("#7AA2F7"), hex("#9ECE6A"), hex("#F7768E"),
               hex("#E0AF68"), hex("#7DCFFF"), hex("#FF9E64"), hex("#BB9AF7")}),
        solid("tokyo-night-day", "Tokyo Night Day", false, Materials::standard,
              {hex("#E1E2E7"), hex("#D5D6DB"), hex("#CBCCD1"), hex("#A8AECB"),
               hex("#8990B3"), hex("#D5D6DB"), hex("#3760BF"), hex("#6172B0"),
               hex("#8990B3"), hex("#2E7DE9"), hex("#587539"), hex("#F52A65"),
               hex("#8C6C3E"), hex("#007197"), hex("#B15C00"), hex("#9854F1")}),
        solid("synthwave-84", "SynthWave '84", true, Materials::standard,
              {hex("#262335"), hex("#2A2139"), hex("#3B2B4B"), hex("#4B395D"),
               hex("#6D4F82"), hex("#241B2F"), hex("#FFFFFF"), hex("#BDA5D1"),
               hex("#806E95"), hex("#36F9F6"), hex("#72F1B8"), hex("#FE4450"),
               hex("#FEDE5D"), hex("#36F9F6"), hex("#FF8B39"), hex("#FF7EDB")}),
        solid("catppuccin-latte", "Catppuccin Latte", false, Materials::standard,
              {hex("#EFF1F5"), hex("#E6E9EF"), hex("#DCE0E8"), hex("#ACB0BE"),
               hex("#8C8FA1"), hex("#EFF1F5"), hex("#4C4F69"), hex("#6C6F85"),
               hex("#8C8FA1"), hex("#1E66F5"), hex("#40A02B"), hex("#D20F39"),
               hex("#DF8E1D"), hex("#179299"), hex("#FE640B"), hex("#8839EF")}),
        solid("catppuccin-frappe", "Catppuccin Frappe", true, Materials::standard,
              {hex("#303446"), hex("#414559"), hex("#51576D"), hex("#626880"),
               hex("#838BA7"), hex("#292C3C"), hex("#C6D0F5"), hex("#B5BFE2"),
               hex("#737994"), hex("#8CAAEE"), hex("#A6D189"), hex("#E78284"),
               hex("#E5C890"), hex("#81C8BE"), hex("#EF9F76"), hex("#CA9EE6")}),
        solid("catppuccin-macchiato", "Catppuccin Macchiato", true, Materials::standard,
              {hex("#24273A"), hex("#363A4F"), hex("#494D64"), hex("#5B6078"),
               hex("#8087A2"), hex("#1E2030"), hex("#CAD3F5"), hex("#B8C0E0"),
               hex("#6E738D"), hex("#8AADF4"), hex("#A6DA95"), hex("#ED8796"),
               hex("#EED49F"), hex("#8BD5CA"), hex("#F5A97F"), hex("#C6A0F6")}),
        solid("catppuccin-mocha", "Catppuccin Mocha", true, Materials::standard,
              {hex("#1E1E2E"), hex("#313244"), hex("#45475A"), hex("#585B70"),
               hex("#7F849C"), hex("#181825"), hex("#CDD6F4"), hex("#A6ADC8"),
               hex("#6C7086"), hex("#89B4FA"), hex("#A6E3A1"), hex("#F38BA8"),
               hex("#F9E2AF"), hex("#94E2D5"), hex("#FAB387"), hex("#CBA6F7")}),
        solid("rose-pine-dawn", "Rosé Pine Dawn", false, Materials::standard,
              {hex("#FAF4ED"), hex("#FFFAF3"), hex("#F2E9E1"), hex("#DFDAD9"),
               hex("#CECACD"), hex("#F4EDE8"), hex("#575279"), hex("#797593"),
               hex("#9893A5"), hex("#286983"), hex("#56949F"), hex("#B4637A"),
               hex("#EA9D34"), hex("#56949F"), hex("#D7827E"), hex("#907AA9")}),
        solid("rose-pine-moon", "Rosé Pine Moon", true, Materials::standard,
              {hex("#232136"), hex("#2A273F"), hex("#393552"), hex("#44415A"),
               hex("#56526E"), hex("#2A283E"), hex("#E0DEF4"), hex("#908CAA"),
               hex("#6E6A86"), hex("#3E8FB0"), hex("#9CCFD8"), hex("#EB6F92"),
               hex("#F6C177"), hex("#9CCFD8"), hex("#EA9A97"), hex("#C4A7E7")}),
        solid("rose-pine", "Rosé Pine", true, Materials::standard,
              {hex("#191724"), hex("#1F1D2E"), hex("#26233A"), hex("#403D52"),
               hex("#524F67"), hex("#21202E"), hex("#E0DEF4"), hex("#908CAA"),
               hex("#6E6A86"), hex("#31748F"), hex("#9CCFD8"), hex("#EB6F92"),
               hex("#F6C177"), hex("#9CCFD8"), hex("#EBBCBA"), hex("#C4A7E7")}),
        solid("everforest-light", "Everforest Light", false, Materials::standard,
              {hex("#FDF6E3"), hex("#F4F0D9"), hex("#EFEBD4"), hex("#E6E2CC"),
               hex("#D8D3BA"), hex("#F4F0D9"), hex("#5C6A72"), hex("#708089"),
               hex("#939F91"), hex("#3A94C5"), hex("#8DA101"), hex("#F85552"),
               hex("#DFA000"), hex("#35A77C"), hex("#F57D26"), hex("#DF69BA")}),
        solid("everforest-dark", "Everforest Dark", true, Materials::standard,
              {hex("#2D353B"), hex("#343F44"), hex("#3D484D"), hex("#475258"),
               hex("#5C6A72"), hex("#343F44"), hex("#D3C6AA"), hex("#A7C080"),
               hex("#859289"), hex("#7FBBB3"), hex("#A7C080"), hex("#E67E80"),
               hex("#DBBC7F"), hex("#83C092"), hex("#E69875"), hex("#D699B6")}),
        solid("nightfox", "Nightfox", true, Materials::standard,
              {hex("#192330"), hex("#212E3F"), hex("#29394F"), hex("#39506D"),
               hex("#4B647D"), hex("#131A24"), hex("#CDCECF"), hex("#AEAFAD"),
               hex("#71839B"), hex("#719CD6"), hex("#81B29A"), hex("#C94F6D"),
               hex("#DBC074"), hex("#63CDCF"), hex("#F4A261"), hex("#9D79D6")}),
        solid("github-light", "GitHub Light", false, Materials::standard,
              {hex("#FFFFFF"), hex("#F6F8FA"), hex("#EAEEF2"), hex("#D0D7DE"),
               hex("#8C959F"), hex("#FFFFFF"), hex("#1F2328"), hex("#656D76"),
               hex("#6E7781"), hex("#0969DA"), hex("#1A7F37"), hex("#CF222E"),
               hex("#9A6700"), hex("#1B7C83"), hex("#BC4C00"), hex("#8250DF")}),
        solid("github-dark", "GitHub Dark", true, Materials::standard,
              {hex("#0D1117"), hex("#161B22"), hex("#21262D"), hex("#30363D"),
               hex("#8B949E"), hex("#0D1117"), hex("#E6EDF3"), hex("#7D8590"),
               hex("#6E7681"), hex("#2F81F7"), hex("#3FB950"), hex("#F85149"),
               hex("#D29922"), hex("#39C5CF"), hex("#DB6D28"), hex("#A371F7")}),
        solid("material-ocean", "Material Ocean", true, Materials::standard,
              {hex("#0F111A"), hex("#151822"), hex("#1F2233"), hex("#3B3F51"),
               hex("#546E7A"), hex("#090B10"), hex("#EEFFFF"), hex("#B0BEC5"),
               hex("#546E7A"), hex("#82AAFF"), hex("#C3E88D"), hex("#F07178"),
               hex("#FFCB6B"), hex("#89DDFF"), hex("#F78C6C"), hex("#C792EA")}),
        solid("ayu-dark", "Ayu Dark", true, Materials::standard,
              {hex("#0D1017"), hex("#131721"), hex("#1A1F29"), hex("#253340"),
               hex("#5C6773"), hex("#0B0E14"), hex("#BFBDB6"), hex("#B3B1AD"),
               hex("#5C6773"), hex("#39BAE6"), hex("#AAD94C"), hex("#F07178"),
               hex("#E6B450"), hex("#95E6CB"), hex("#FF8F40"), hex("#D2A6FF")}),
        solid("kanagawa", "Kanagawa", true, Materials::standard,
              {hex("#1F1F28"), hex("#2A2A37"), hex("#363646"), hex("#54546D"),
               hex("#727169"), hex("#16161D"), hex("#DCD7BA"), hex("#C8C093"),
               hex("#727169"), hex("#7E9CD8"), hex("#98BB6C"), hex("#FF5D62"),
               hex("#E6C384"), hex("#7AA89F"), hex("#FFA066"), hex("#957FB8")})
    };
}

// `id` must name a theme of makeSolidThemes(), because the iterator is dereferenced as found. The
// reference points into the static list behind solid(), so it outlives the call.
const ThemeDefinition &solidThemeWithId(QLatin1StringView id)
{
    const QList<ThemeDefinition> &themes = ThemeCatalog::solid();
    return *std::find_if(themes.begin(), themes.end(), [id](const ThemeDefinition &theme) { return theme.id == id; });
}

// Takes the list by value, so the shared static lists keep their own order and only the copy is
// sorted.
QList<ThemeDefinition> sortedByName(QList<ThemeDefinition> themes)
{
    // The stable sort leaves themes whose names compare equal in their incoming order.
    std::stable_sort(themes.begin(), themes.end(), [](const ThemeDefinition &a, const ThemeDefinition &b) {
        return localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
    return themes;
}

} // namespace

const ThemeDefinition &ThemeCatalog::systemAuto()
{
    // Built with dark = false, so its foreground colours are those of a light theme.
    // closestTheme() does not scan this theme, which keeps its 0.5 grey from being picked for
    // mid-grey colours.
    static const ThemeDefinition theme = adaptiveGlass("system-auto", "System Auto", false, grey(0.5),
                                                       ThemeMaterial::ultraThin, ThemeMaterial::ultraThin,
                                                       ThemeMaterial::thin);
    return theme;
}

const ThemeDefinition &ThemeCatalog::glassLight()
{
    // Shares its recipe with systemAuto(); only the id, the name and the near-white background
    // differ.
    static const ThemeDefinition theme = adaptiveGlass("glass-light", "Glass - Light", false, grey(0.96),
                                                       ThemeMaterial::ultraThin, ThemeMaterial::ultraThin,
                                                       ThemeMaterial::thin);
    return theme;
}

const ThemeDefinition &ThemeCatalog::thickGlassDark()
{
    // Thick materials get the strongest tint in Theme::materialColor(), 0.75. Theme also
    // recognises this theme by its id to paint the sidebar as one surface, so the id must not
    // change alone.
    static const ThemeDefinition theme = adaptiveGlass("thick-glass-dark", "Glass - Dark", true, QColor(0, 0, 0),
                                                       ThemeMaterial::thick, ThemeMaterial::thick,
                                                       ThemeMaterial::thick);
    return theme;
}

// Absent from glass() and all(), so neither find() nor the toolbar cycle returns it; callers get
// it through this accessor.
const ThemeDefinition &ThemeCatalog::nativeLiquidGlassLight()
{
    static const ThemeDefinition theme = nativeGlass("native-liquid-glass-light", "Native Liquid Glass Light", false);
    return theme;
}

// The id also selects the black card tint in Theme, where the light variant gets white.
const ThemeDefinition &ThemeCatalog::nativeLiquidGlassDark()
{
    static const ThemeDefinition theme = nativeGlass("native-liquid-glass-dark", "Native Liquid Glass Dark", true);
    return theme;
}

const ThemeDefinition &ThemeCatalog::codexLight()
{
    // Refers to the element inside solid() itself rather than to a copy.
    return solidThemeWithId(QLatin1StringView("codex-light"));
}

const ThemeDefinition &ThemeCatalog::ghostty()
{
    // The dracula theme under another id and name, made once. Since it is not in all(), find()
    // returns null for "ghostty", and migratedThemeID() sends that id to quillmarsh-dark.
    static const ThemeDefinition theme =
        solidThemeWithId(QLatin1StringView("dracula")).renamed(QStringLiteral("ghostty"), QStringLiteral("Ghostty"));
    return theme;
}

const QList<ThemeDefinition> &ThemeCatalog::glass()
{
    // The list holds copies, so its elements have other addresses than the references from
    // glassLight() and thickGlassDark().
    static const QList<ThemeDefinition> themes{glassLight(), thickGlassDark()};
    return themes;
}

const QList<ThemeDefinition> &ThemeCatalog::solid()
{
    // Built once, which spares parsing the colour literals at later calls.
    static const QList<ThemeDefinition> themes = makeSolidThemes();
    return themes;
}

const QList<ThemeDefinition> &ThemeCatalog::all()
{
    // Calls the other accessors during its own initialisation, so none of them may call all() in
    // turn: re-entering a static that is still being initialised is undefined behaviour.
    static const QList<ThemeDefinition> themes = [] {
        QList<ThemeDefinition> list{systemAuto()};
        list += glass();
        list += solid();
        return list;
    }();
    return themes;
}

const ThemeDefinition *ThemeCatalog::find(QStringView id)
{
    // Matches the exact id, case included, without migration, so a retired id must pass through
    // migratedThemeID() first. The pointer refers to the static list; null means that no listed
    // theme has this id.
    for (const ThemeDefinition &theme : all()) {
        if (theme.id == id)
            return &theme;
    }
    return nullptr;
}

QString ThemeCatalog::migratedThemeID(const QString &id)
{
    // Retired themes, in the order they are matched.
    static const std::array<std::pair<QLatin1StringView, QLatin1StringView>, 7> retired{{
        {QLatin1StringView("glass-dark"), QLatin1StringView("thick-glass-dark")},
        {QLatin1StringView("dark-glass"), QLatin1StringView("thick-glass-dark")},
        {QLatin1StringView("liquid-glass"), QLatin1StringView("thick-glass-dark")},
        {QLatin1StringView("thick-glass-light"), QLatin1StringView("glass-light")},
        {QLatin1StringView("clear-glass"), QLatin1StringView("glass-light")},
        {QLatin1StringView("ghostty"), QLatin1StringView("quillmarsh-dark")},
        {QLatin1StringView("flat-light"), QLatin1StringView("quillmarsh-light")},
    }};
    // A single pass without chaining, so a target must itself be a current id: "dark-glass"
    // becomes "thick-glass-dark", which all() contains. An id that is not in the table comes back
    // unchanged, even if it names no theme.
    for (const auto &[from, to] : retired) {
        if (id == from)
            return to;
    }
    return id;
}

// Compares backgrounds by squared distance in RGB, with components from 0 to 1. The result points
// into glass() or solid(), and a colour too far from all their backgrounds gives null.
const ThemeDefinition *ThemeCatalog::closestTheme(const RgbComponents &color)
{
    const ThemeDefinition *best = nullptr;
    // Starting at infinity makes the first finite distance the best so far.
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const QList<ThemeDefinition> *list : {&glass(), &solid()}) {
        for (const ThemeDefinition &theme : *list) {
            // 16-bit components as doubles: exact for colours made of bytes.
            const QRgba64 background = theme.background.rgba64();
            const double dr = background.red() / 65535.0 - color.r;
            const double dg = background.green() / 65535.0 - color.g;
            const double db = background.blue() / 65535.0 - color.b;
            const double distance = dr * dr + dg * dg + db * db;
            // Strictly less, so on a tie the theme found first stays, and glass themes come before
            // solid ones. Pure black gives thick-glass-dark at distance 0.
            if (distance < bestDistance) {
                best = &theme;
                bestDistance = distance;
            }
        }
    }
    // The limit applies to the squared distance, so it allows a straight-line distance of about
    // 0.316. Mid grey (0.5, 0.5, 0.5) is nearest to catppuccin-frappe, at about 0.236 squared, and
    // therefore gives null.
    return bestDistance < 0.1 ? best : nullptr;
}

QList<ThemeDefinition> ThemeCatalog::toolbarCycleThemes()
{
    QList<ThemeDefinition> glassThemes;
    for (const ThemeDefinition &theme : glass()) {
        // Native themes are kept out by id, whatever glass() lists.
        if (theme.id != nativeLiquidGlassLight().id && theme.id != nativeLiquidGlassDark().id)
            glassThemes.append(theme);
    }
    // System Auto leads; the glass and solid groups are sorted separately, so a glass theme comes
    // before the solid ones whatever its name.
    QList<ThemeDefinition> cycle{systemAuto()};
    cycle += sortedByName(std::move(glassThemes));
    cycle += sortedByName(solid());
    return cycle;
}

QString ThemeCatalog::nextToolbarThemeID(const QString &selectedID)
{
    const QList<ThemeDefinition> cycle = toolbarCycleThemes();
    // Migrating first lets a retired id continue from its replacement: "clear-glass" counts as
    // "glass-light" and steps on from there.
    const QString migrated = migratedThemeID(selectedID);
    for (qsizetype i = 0; i < cycle.size(); ++i) {
        // The modulus wraps the last theme round to the first.
        if (cycle[i].id == migrated)
            return cycle[(i + 1) % cycle.size()].id;
    }
    // An id outside the cycle, such as "native-liquid-glass-dark", restarts at System Auto.
    // first() has an element to return because toolbarCycleThemes() begins with that theme.
    return cycle.first().id;
}

} // namespace qm
