/*
 * Builds the card's three groups of theme tiles in display order. Each tile is created with the
 * card as parent, then addGroup moves it into a named group widget, places it in a grid and
 * appends it to the flat tile list. The group widget's object name is what group() later searches
 * by, so the two must build it alike.
 */
#include "ui/settings/theme_picker_card.h"

#include "ui/settings/appearance_presentation.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/theme_swatch_tile.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

ThemePickerCard::ThemePickerCard(QWidget *parent)
    : SettingsSectionCard(QStringLiteral("Themes"), std::nullopt, parent)
{
    setObjectName(QStringLiteral("themesCard"));
    contentLayout()->setSpacing(16);
    const auto tilesOf = [this](const QList<ThemeDefinition> &themes) {
        QList<ThemeSwatchTile *> tiles;
        for (const ThemeDefinition &theme : themes)
            tiles.append(new ThemeSwatchTile(theme, this));
        return tiles;
    };
    addGroup(QStringLiteral("System"), {new ThemeSwatchTile(std::nullopt, this)});
    addGroup(QStringLiteral("Glass"), tilesOf(AppearancePresentation::glassThemes()));
    addGroup(QStringLiteral("Solid"), tilesOf(AppearancePresentation::solidThemes()));
}

void ThemePickerCard::addGroup(const QString &title, const QList<ThemeSwatchTile *> &tiles)
{
    auto *group = new QWidget(this);
    group->setObjectName(QStringLiteral("themeGroup") + title);
    group->setAccessibleName(title);
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new SettingsLabel(title, {11, QFont::DemiBold, ThemeColorRole::text2}, false, group));
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(gridSpacing);
    grid->setVerticalSpacing(gridSpacing);
    // Equal stretch on all columns, filled or not, keeps the lone System tile to one column's
    // width instead of the whole row.
    for (int column = 0; column < columns; ++column) {
        grid->setColumnStretch(column, 1);
        grid->setColumnMinimumWidth(column, 10);
    }
    for (int index = 0; index < tiles.size(); ++index) {
        tiles[index]->setParent(group);
        // Fills row by row: with four columns, index 5 lands in row 1, column 1.
        grid->addWidget(tiles[index], index / columns, index % columns);
    }
    layout->addLayout(grid);
    addContent(group);
    m_tiles += tiles;
}

QList<ThemeSwatchTile *> ThemePickerCard::group(const QString &title) const
{
    QWidget *group = findChild<QWidget *>(QStringLiteral("themeGroup") + title);
    // Direct children suffice because addGroup made the group the tiles' parent; an unknown title
    // gives an empty list.
    return group ? group->findChildren<ThemeSwatchTile *>(Qt::FindDirectChildrenOnly) : QList<ThemeSwatchTile *>();
}

} // namespace qm
