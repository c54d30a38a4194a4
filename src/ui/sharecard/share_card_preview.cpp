/*
 * Shows a share card on screen from a kept image. setCard() compares the new card with the last
 * one and, if they differ, paints it into the image and asks for a repaint. paintEvent() just
 * copies that image, so a repaint runs no card layout.
 */
#include "ui/sharecard/share_card_preview.h"

#include "ui/sharecard/share_card_painter.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace qm {

ShareCardPreview::ShareCardPreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("shareCardPreview"));
    setAccessibleName(QStringLiteral("Share card preview"));
    setFixedSize(previewSize);
}

void ShareCardPreview::setCard(const ShareCardModel &model, const ShareCardPalette &palette, ShareCardLayout layout)
{
    Card card{model, palette, layout};
    if (m_card == card)
        return;
    m_card = std::move(card);
    paintCard();
    update();
}

void ShareCardPreview::paintCard()
{
    const qreal ratio = devicePixelRatioF();
    // At a pixel ratio of 2 the image has 1080 × 1350 pixels, while the painter still works in 540
    // × 675.
    m_picture = QImage((QSizeF(previewSize) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    m_picture.setDevicePixelRatio(ratio);
    m_picture.fill(Qt::transparent);
    QPainter painter(&m_picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card is laid out at full size and rounded there, then scaled down whole.
    painter.scale(0.5, 0.5);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(QPointF(), QSizeF(previewSize) * 2), cardCornerRadius, cardCornerRadius);
    // Set after scale(), so the path is in full-size units.
    painter.setClipPath(corners);
    paintShareCard(painter, m_card->model, m_card->palette, m_card->layout);
    ++m_renderCount;
}

void ShareCardPreview::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_picture);
}

} // namespace qm
