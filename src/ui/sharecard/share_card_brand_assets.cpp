/*
 * Reads each share card logo on first request and lends it to the painter.
 */
#include "ui/sharecard/share_card_brand_assets.h"

#include <QtSvg/QSvgRenderer>

namespace qm::ShareCardBrandAssets {

std::unique_ptr<QSvgRenderer> loadLockup(const QString &path)
{
    auto renderer = std::make_unique<QSvgRenderer>(path);
    if (!renderer->isValid())
        return nullptr;
    return renderer;
}

QSvgRenderer *lockupOnDark()
{
    // The static owns the renderer for the rest of the run, so callers borrow the pointer and must
    // not delete it.
    static const std::unique_ptr<QSvgRenderer> logo =
        loadLockup(QStringLiteral(":/sharecard/quillmarsh-logo-on-dark.svg"));
    return logo.get();
}

QSvgRenderer *lockupOnLight()
{
    static const std::unique_ptr<QSvgRenderer> logo =
        loadLockup(QStringLiteral(":/sharecard/quillmarsh-logo-on-light.svg"));
    return logo.get();
}

} // namespace qm::ShareCardBrandAssets
