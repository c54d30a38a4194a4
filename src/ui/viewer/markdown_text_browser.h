#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QTextBrowser>
#include <functional>
#include <utility>

namespace qm {

// The rendered Markdown view: a read-only rich text view that paints the rounded
// backgrounds of the code blocks (which a text document cannot draw) behind the text,
// only for the blocks on screen. The text wraps at the view's width; only a code block
// whose lines are wider scrolls sideways, by a sideways wheel (or Shift and the wheel)
// over it or by dragging the bar under its lines. A copied selection holds the code
// blocks' text.
class MarkdownTextBrowser : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr double codeCornerRadius = 10;

    explicit MarkdownTextBrowser(QWidget *parent = nullptr);

    // The first and last paragraph of each code block, in document order; asked at each
    // paint, since a long document is still being written.
    void setCodeBlocks(std::function<QList<std::pair<int, int>>()> codeBlocks);
    void setCodeBackground(const QColor &color);

    // Moves the lines of the code block at `point` (viewport coordinates) sideways; false
    // when no code block there can scroll.
    bool scrollCodeBlockAt(const QPoint &point, double delta);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    struct BarDrag {
        int block = -1;
        double startX = 0;
        double startOffset = 0;
    };

    void paintCodeBackgrounds(const QRect &exposed);
    QPointF documentPoint(const QPointF &viewportPoint) const;

    std::function<QList<std::pair<int, int>>()> m_codeBlocks;
    QColor m_codeBackground;
    BarDrag m_barDrag;
};

} // namespace qm
