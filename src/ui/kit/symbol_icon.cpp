/*
 * Turns a symbol name into a coloured picture, rendered from an SVG resource and kept in Qt's
 * application-wide pixmap cache. Painting and icon building both go through pixmap(), which
 * converts logical sizes to device pixels and returns a null pixmap for an unknown name. As
 * QPixmapCache belongs to the main thread, so do these calls.
 */
#include "ui/kit/symbol_icon.h"

#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmapCache>
#include <QtSvg/QSvgRenderer>
#include <cmath>

namespace qm::SymbolIcon {

namespace {

QString resourcePath(const QString &name)
{
    return QStringLiteral(":/symbols/") + name + QStringLiteral(".svg");
}

QPixmap render(const QString &name, QSize pixelSize, const QColor &color)
{
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(resourcePath(name));
    if (renderer.isValid()) {
        QPainter painter(&image);
        QSizeF drawn = renderer.defaultSize();
        // Fits the drawing inside the image: one of 20 × 10 in 32 × 32 becomes 32 × 16 and starts
        // at (0, 8).
        drawn.scale(pixelSize, Qt::KeepAspectRatio);
        const QPointF origin((pixelSize.width() - drawn.width()) / 2, (pixelSize.height() - drawn.height()) / 2);
        renderer.render(&painter, QRectF(origin, drawn));
        // The files are black line art: keep their shape, take the colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // SourceIn scales the colour by the alpha already drawn, so smooth edges stay smooth and
        // the background stays clear.
        painter.fillRect(image.rect(), color);
    }
    return QPixmap::fromImage(std::move(image));
}

} // namespace

bool exists(const QString &name)
{
    return QFile::exists(resourcePath(name));
}

QPixmap pixmap(const QString &name, QSize size, const QColor &color, qreal devicePixelRatio)
{
    const QSize pixelSize(int(std::ceil(size.width() * devicePixelRatio)),
                          int(std::ceil(size.height() * devicePixelRatio)));
    if (pixelSize.isEmpty() || !exists(name))
        return {};
    // The key holds all that changes the pixels. It uses the pixel size and not the ratio, so 32
    // at ratio 1 and 16 at ratio 2 share one entry.
    const QString key = QStringLiteral("qm-symbol/%1/%2x%3/%4")
                            .arg(name)
                            .arg(pixelSize.width())
                            .arg(pixelSize.height())
                            .arg(color.rgba(), 8, 16, QLatin1Char('0'));
    QPixmap cached;
    if (!QPixmapCache::find(key, &cached)) {
        cached = render(name, pixelSize, color);
        QPixmapCache::insert(key, cached);
    }
    // Set after the lookup on every call, because a shared entry may have been stored for another
    // ratio. Pixmaps copy on write, so the cached one is unaffected.
    cached.setDevicePixelRatio(devicePixelRatio);
    return cached;
}

void paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize size(int(std::ceil(rect.width())), int(std::ceil(rect.height())));
    const QPixmap picture = pixmap(name, size, color, ratio);
    // Centres the rounded-up size: a rectangle 9.5 wide gets a picture 10 wide, starting 0.25
    // before its left edge.
    painter.drawPixmap(QPointF(rect.x() + (rect.width() - size.width()) / 2,
                               rect.y() + (rect.height() - size.height()) / 2),
                       picture);
}

QIcon icon(const QString &name, const QColor &color, QSize size)
{
    QIcon result;
    for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap picture = pixmap(name, size, color, ratio);
        result.addPixmap(picture, QIcon::Normal);
        // Without a picture of its own for this state, Qt would derive a greyed one.
        result.addPixmap(picture, QIcon::Disabled);
    }
    return result;
}

} // namespace qm::SymbolIcon
