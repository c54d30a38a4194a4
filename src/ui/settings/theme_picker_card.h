#pragma once

// The Appearance page's "Themes" card: the groups "System" (the automatic choice),
// "Glass" and "Solid", each a grid of four flexible columns of theme tiles.

#include "ui/settings/settings_section_card.h"

#include <QtCore/QList>

namespace qm {

class ThemeSwatchTile;

class ThemePickerCard : public SettingsSectionCard {
    Q_OBJECT
public:
    static constexpr int columns = 4;
    static constexpr int gridSpacing = 8;

    explicit ThemePickerCard(QWidget *parent = nullptr);

    // Every tile, group by group, in the order shown.
    const QList<ThemeSwatchTile *> &tiles() const { return m_tiles; }
    // The tiles of one group ("System", "Glass", "Solid").
    QList<ThemeSwatchTile *> group(const QString &title) const;

private:
    void addGroup(const QString &title, const QList<ThemeSwatchTile *> &tiles);

    QList<ThemeSwatchTile *> m_tiles;
};

} // namespace qm
