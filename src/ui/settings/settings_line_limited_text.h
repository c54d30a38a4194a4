#pragma once

#include "ui/kit/width_keyed_cache.h"

#include <QtWidgets/QLabel>

namespace qm {

// A selectable text shown on at most `lineLimit` lines of its width, wrapping anywhere
// when a word does not fit; when it needs more, the last line shown ends in "…". The
// whole text stays the widget's `fullText()` and accessible description.
class SettingsLineLimitedText : public QLabel {
    Q_OBJECT
public:
    // What it asks of a layout's width: it takes what it is given.
    static constexpr int widthHintFloor = 40;

    SettingsLineLimitedText(int lineLimit, QWidget *parent = nullptr);

    const QString &fullText() const { return m_fullText; }
    void setFullText(const QString &text);
    int lineLimit() const { return m_lineLimit; }
    // The lines shown at the present width.
    QStringList displayedLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QStringList linesFor(int textWidth) const;
    QStringList breakIntoLines(int textWidth) const;
    // The height the label's own drawing takes for `lines` lines.
    int textHeight(int lines) const;
    void relayout();

    QString m_fullText;
    // Lines already broken, by text width; emptied when the text or the font changes.
    mutable WidthKeyedCache<QStringList> m_linesByWidth;
    int m_lineLimit;
    mutable QFont m_measuredFont;
    mutable int m_firstLineHeight = 0;
    mutable int m_lineHeight = 0;
};

} // namespace qm
