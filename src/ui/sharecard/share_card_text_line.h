#pragma once

// One line of card text made of runs of their own font and colour on one baseline
// ("+12" large in green, " / " small, "−3" in red). A line too wide for its room
// shrinks all its runs together down to a minimum scale, and past that is elided.

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QFont>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace qm {

// The card's fonts: the system font (or its fixed-pitch one) by pixel size, since a
// card point is a pixel. "Heavy" is QFont::ExtraBold; tracking is absolute spacing.
QFont shareCardFont(double pixelSize, QFont::Weight weight = QFont::Normal, bool monospaced = false,
                    double tracking = 0);

struct ShareCardTextRun {
    QString text;
    QFont font;
    QColor color;
};

class ShareCardTextLine {
public:
    ShareCardTextLine() = default;
    explicit ShareCardTextLine(QList<ShareCardTextRun> runs);
    ShareCardTextLine(const QString &text, const QFont &font, const QColor &color);

    double width() const;
    double ascent() const;
    double descent() const;
    double height() const { return ascent() + descent(); }
    const QList<ShareCardTextRun> &runs() const { return m_runs; }
    QString text() const;

    // The line fitted to `maxWidth`: scaled down, never below `minimumScale`, then
    // elided at `elideMode`'s end of the run that overflows.
    ShareCardTextLine fitted(double maxWidth, double minimumScale = 1,
                             Qt::TextElideMode elideMode = Qt::ElideRight) const;
    // Draws the line with its left end at x and its baseline at y.
    void draw(QPainter &painter, double x, double baseline) const;
    // Draws it centred vertically in `rect`, aligned left, right or centred.
    void draw(QPainter &painter, const QRectF &rect, Qt::Alignment horizontal) const;

private:
    ShareCardTextLine scaled(double factor) const;

    QList<ShareCardTextRun> m_runs;
};

} // namespace qm
