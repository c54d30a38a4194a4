#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QTextBrowser>
#include <functional>
#include <utility>

namespace qm {

// The rendered Markdown view: a read-only rich text view that paints the rounded
// backgrounds of the code blocks (which a text document cannot draw) behind the text,
// only for the blocks on screen.
class MarkdownTextBrowser : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr double codeCornerRadius = 10;

    explicit MarkdownTextBrowser(QWidget *parent = nullptr);

    // The first and last paragraph of each code block, in document order; asked at each
    // paint, since a long document is still being written.
    void setCodeBlocks(std::function<QList<std::pair<int, int>>()> codeBlocks);
    void setCodeBackground(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintCodeBackgrounds(const QRect &exposed);

    std::function<QList<std::pair<int, int>>()> m_codeBlocks;
    QColor m_codeBackground;
};

} // namespace qm
