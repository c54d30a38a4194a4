#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

namespace qm {

struct ThemeOverrides;

// The four backdrop strengths of glass themes, weakest first. Without a compositor
// they are tinted fills (see Theme::materialColor).
enum class ThemeMaterial { ultraThin, thin, regular, thick };

// A fixed palette under an id and a display name. Themes are never stored (only their
// id is) and never changed in place: the operations below make new values.
struct ThemeDefinition {
    QString id;
    QString name;
    bool isGlass = false;
    QColor background;
    QColor surface;
    QColor surfaceHover;
    QColor border;
    QColor borderStrong;
    QColor inputBg;
    QColor text1;
    QColor text2;
    QColor text3;
    QColor blue;
    QColor green;
    QColor red;
    QColor yellow;
    QColor mint;
    QColor orange;
    QColor purple;
    ThemeMaterial panelMaterial = ThemeMaterial::ultraThin;
    ThemeMaterial cardMaterial = ThemeMaterial::ultraThin;
    ThemeMaterial headerMaterial = ThemeMaterial::thin;
    bool prefersDark = false;

    // The overrides laid over this theme, role by role; unusable texts are skipped.
    ThemeDefinition applying(const ThemeOverrides &overrides) const;
    ThemeDefinition renamed(const QString &newId, const QString &newName) const;
    // The translucent form of a solid theme; a glass theme comes back unchanged.
    ThemeDefinition glassified() const;
};

} // namespace qm
