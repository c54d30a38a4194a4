#pragma once

// A tile of the Appearance page's theme grids: a 36 px preview of the theme (its
// background with a surface bar and a blue bar; for System Auto the light and the dark
// fallback side by side with a white and a dark dot) above its name, on the hover and
// selection pill. A click selects the theme; the tile follows the selection.

#include "ui/theme/theme_definition.h"

#include <QtWidgets/QAbstractButton>
#include <optional>

namespace qm {

class SettingsHoverPill;
class SettingsSingleLineText;

class ThemeSwatchTile : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int previewHeight = 36;
    static constexpr int inset = 5;

    // The tile of `theme`, or of the automatic choice when none.
    explicit ThemeSwatchTile(const std::optional<ThemeDefinition> &theme, QWidget *parent = nullptr);

    const QString &themeID() const { return m_id; }
    bool isSelectedTheme() const;
    SettingsSingleLineText *caption() const { return m_caption; }
    SettingsHoverPill *pill() const { return m_pill; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override { return rect().contains(position); }

private:
    void refresh();
    QRectF previewRect() const;

    std::optional<ThemeDefinition> m_theme;
    QString m_id;
    SettingsSingleLineText *m_caption;
    SettingsHoverPill *m_pill;
};

} // namespace qm
