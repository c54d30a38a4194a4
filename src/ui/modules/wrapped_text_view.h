#pragma once

// A text drawn over as many lines as the width needs, broken between words where it can
// and inside a long word (a path, a command line) where it must; with a line limit, the
// last allowed line is cut with an ellipsis. Its height follows its width, so a layout
// gives it the lines it takes. Font and colour come from setSidebarFont and
// setSidebarTextColor (the palette's text colour).

#include <QtWidgets/QWidget>

namespace qm {

class WrappedTextView : public QWidget {
    Q_OBJECT
public:
    // `maxLines` 0: every line the text needs.
    explicit WrappedTextView(const QString &text, int maxLines = 0, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    // The text as drawn at the current width (cut when over the line limit).
    QString shownText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString shownText(double width) const;

    QString m_text;
    int m_maxLines;
};

} // namespace qm
