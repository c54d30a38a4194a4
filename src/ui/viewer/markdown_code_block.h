#pragma once

// The lines of a fenced code block in a rendered Markdown document. They stand in the
// text as one object, as wide as the text column and as tall as the lines, which draws
// them moved sideways by an offset of its own and cut at its edges. So a code line wider
// than the window scrolls only its own block sideways, while the document around it
// keeps the window's width and wraps. While the lines are wider than the block, a thin
// bar under them shows which part is in view.
//
// One handler per document, made by the writer before anything is laid out; the view
// finds it again to scroll a block (MarkdownTextBrowser).

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QRectF>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextObjectInterface>

QT_BEGIN_NAMESPACE
class QTextDocument;
QT_END_NAMESPACE

namespace qm {

class MarkdownCodeBlock : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    static constexpr int objectType = QTextFormat::UserObject + 1;
    // Room under the lines for the bar while they are wider than the block.
    static constexpr double barRoom = 10;
    static constexpr double barThickness = 4;
    static constexpr double minimumThumb = 24;

    // Makes the document's handler (owned by the document) unless it has one.
    static MarkdownCodeBlock *install(QTextDocument &document);
    // The document's handler; null when it has none.
    static MarkdownCodeBlock *of(const QTextDocument *document);

    // The object of the `index`-th code block of the document: `text` (its lines as the
    // block holds them) in `font` and `color`, with the bar in `barColor`.
    static QTextCharFormat objectFormat(const QString &text, int index, const QFont &font, const QColor &color,
                                        const QColor &barColor);
    // The text of a code block object's format; empty for any other format.
    static QString text(const QTextFormat &format);

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;

    // The code block drawn last at `point` (document coordinates) whose lines are wider
    // than it; -1 for none.
    int scrollableBlockAt(const QPointF &point) const;
    // Where the block's bar lies, in document coordinates, while it is drawn with one.
    QRectF barTrack(int index) const;
    // How far the block's lines are moved to the left.
    double offset(int index) const;
    // The most they can be moved: how much wider they are than the block.
    double maximumOffset(int index) const;
    // Moves the lines, held within 0 and the maximum; true when they moved.
    bool scrollTo(int index, double offset);
    bool scrollBy(int index, double delta);

private:
    struct Drawn {
        QRectF rect;
        double contentWidth = 0;
    };

    using QObject::QObject;

    QHash<int, Drawn> m_drawn;
    QHash<int, double> m_offsets;
};

} // namespace qm
