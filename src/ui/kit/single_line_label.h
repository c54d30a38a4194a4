#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

namespace qm {

// A label that keeps to one line: given less room than its text needs, it shrinks the
// font down to `minimumScale` of its size and then cuts the text (at the end, or where
// the elide mode says). Letter spacing, when set, applies to the whole text. Its
// accessible name is its full text.
class SingleLineLabel : public QWidget {
    Q_OBJECT
public:
    explicit SingleLineLabel(QWidget *parent = nullptr);
    SingleLineLabel(const QString &text, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    void setTextFont(const QFont &font);
    const QFont &textFont() const { return m_font; }
    void setColor(const QColor &color);
    const QColor &color() const { return m_color; }
    // 1 keeps the size (the text is only cut); 0.7 lets it shrink to 70 %.
    void setMinimumScale(double scale);
    void setElideMode(Qt::TextElideMode mode);
    void setLetterSpacing(double pixels);
    void setAlignment(Qt::Alignment alignment);
    // Asks a layout for room for the whole text at the smallest scale (by default it
    // may be cut to nothing).
    void setReservesShrunkText(bool reserves);

    // What is drawn at the present width.
    QString displayedText() const;
    QFont displayedFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont spacedFont() const;

    QString m_text;
    QFont m_font;
    QColor m_color;
    double m_minimumScale = 1;
    double m_letterSpacing = 0;
    bool m_reservesShrunkText = false;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// The sidebar's one-line treatments. A single-line label: shrinks to `minimumScale`,
// then is cut at the end.
void applySidebarSingleLine(SingleLineLabel *label, double minimumScale);
// A header line: shrinks to 62 %, then is cut where `mode` says; it takes all the
// width it is offered, its text at the leading edge.
void applySidebarHeaderLine(SingleLineLabel *label, Qt::TextElideMode mode);

} // namespace qm
