#pragma once

// LineLimitedText: a text wrapped over at most `maxLines` lines, the last one cut at the
// end with an ellipsis when the text needs more; its height follows its width. The
// font and the gap between lines follow the sidebar's environment; the colour is read
// from the theme at each paint.

#include "ui/kit/sidebar_fonts.h"
#include "ui/theme/theme_color.h"

#include <QtWidgets/QWidget>

namespace qm {

class ThemeManager;

class LineLimitedText : public QWidget {
    Q_OBJECT
public:
    LineLimitedText(const SidebarFontStyle &font, ThemeColor color, int maxLines, const ThemeManager &manager,
                    QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    // What is drawn at the present width.
    QString displayedText() const;
    // The lines drawn at `width`.
    int lineCount(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateFont();

    const ThemeManager &m_manager;
    SidebarFontStyle m_style;
    ThemeColor m_color;
    int m_maxLines;
    QString m_text;
    QFont m_font;
    // Between lines, beyond the font's spacing.
    double m_gap = 0;
};

} // namespace qm
