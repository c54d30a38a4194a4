#pragma once

// SidebarSymbolView: one symbol, centred in a fixed frame and moved down by a top
// offset, in a fixed colour; a picture, not a control.

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

namespace qm {

class SidebarSymbolView : public QWidget {
    Q_OBJECT
public:
    SidebarSymbolView(QSize frame, double symbolSize, QWidget *parent = nullptr);

    const QString &symbol() const { return m_symbol; }
    const QColor &color() const { return m_color; }
    void setSymbol(const QString &name, const QColor &color);
    void setTopOffset(double offset);

    QSize sizeHint() const override { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize m_frame;
    double m_symbolSize;
    double m_topOffset = 0;
    QString m_symbol;
    QColor m_color;
};

} // namespace qm
