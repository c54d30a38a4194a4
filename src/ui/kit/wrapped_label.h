#pragma once

// WrappedLabel: a word-wrapped label of the sidebar whose lines stand the sidebar's line
// spacing apart (sidebarLineSpacing: 2 to 5 points by the text size in force), where a
// QLabel would set them at the font's own spacing. Plain text is laid out and drawn
// here; rich or selectable text is drawn by QLabel from a text document of its own,
// whose blocks get the same spacing.

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>

QT_BEGIN_NAMESPACE
class QTextDocument;
QT_END_NAMESPACE

namespace qm {

class WrappedLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappedLabel(QWidget *parent = nullptr);
    explicit WrappedLabel(const QString &text, QWidget *parent = nullptr);

    // The gap added between lines, beyond the font's line spacing.
    double lineGap() const { return m_gap; }
    // The lines drawn at the present width.
    int lineCount() const;

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Whether this label draws the text itself.
    bool spaces() const;
    QRectF textRect(const QRect &contents) const;
    double textHeight(double width) const;
    void updateGap();
    // QLabel's document, once it has one, follows the gap.
    void followDocument() const;
    void spaceDocument() const;

    double m_gap = 0;
    mutable QPointer<QTextDocument> m_document;
    mutable bool m_spacingDocument = false;
};

} // namespace qm
