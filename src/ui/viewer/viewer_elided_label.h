#pragma once

#include <QtWidgets/QLabel>

namespace qm {

// A one-line label that shortens its text with an ellipsis (in the middle, or where
// asked) to the width it is given; the full text stays its tooltip and accessible name.
class ViewerElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ViewerElidedLabel(const QString &text, Qt::TextElideMode mode = Qt::ElideMiddle, QWidget *parent = nullptr);

    const QString &fullText() const { return m_fullText; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateElidedText();

    QString m_fullText;
    Qt::TextElideMode m_mode;
};

} // namespace qm
