#pragma once

// ColoredTextLine: one line made of text runs, each in a colour role of the theme, all
// in one sidebar font, `spacing` apart ("2 files · +12 / -3"; "↑2  3 dirty"). Short of
// room, the line is cut at the end. Its contents margins inset the text. Its
// accessible name is the runs' text.

#include "ui/kit/sidebar_fonts.h"
#include "ui/theme/theme_color.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

namespace qm {

class ThemeManager;

class ColoredTextLine : public QWidget {
    Q_OBJECT
public:
    struct Run {
        QString text;
        ThemeColor color;
        bool operator==(const Run &) const = default;
    };

    ColoredTextLine(const SidebarFontStyle &font, double spacing, const ThemeManager &manager,
                    QWidget *parent = nullptr);

    void setRuns(QList<Run> runs);
    const QList<Run> &runs() const { return m_runs; }
    // The runs' texts, joined by a space where they stand apart.
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeManager &m_manager;
    double m_spacing;
    QList<Run> m_runs;
};

} // namespace qm
