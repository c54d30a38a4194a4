#pragma once

// A symbol of the Settings window, drawn at a fixed size (symbols do not follow the
// base font size) in a theme colour, centred in a frame of a given width.

#include "ui/theme/theme_color.h"

#include <QtWidgets/QWidget>

namespace qm {

class SettingsSymbolView : public QWidget {
    Q_OBJECT
public:
    SettingsSymbolView(const QString &symbol, double pointSize, ThemeColorRole color, int frameWidth,
                       QWidget *parent = nullptr);

    const QString &symbol() const { return m_symbol; }
    ThemeColorRole color() const { return m_color; }
    void setSymbol(const QString &symbol);
    void setColor(ThemeColorRole color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    double m_pointSize;
    ThemeColorRole m_color;
    int m_frameWidth;
};

} // namespace qm
