#pragma once

// Draws a share card: the background, the header with the logo and the date line, the
// layout's panels, and the footer badge, on a 1080 × 1350 canvas whose point is a
// pixel. A pure function of the model, the palette and the layout.

#include "ui/sharecard/share_card_layout.h"

#include <QtGui/QImage>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace qm {

struct ShareCardModel;
struct ShareCardPalette;

// The header's brand: the palette's logo when it could be read, or the wordmark.
enum class ShareCardLogo { fromResources, wordmark };

// Paints the card into the painter's 0,0 – 1080,1350 area.
void paintShareCard(QPainter &painter, const ShareCardModel &model, const ShareCardPalette &palette,
                    ShareCardLayout layout, ShareCardLogo logo = ShareCardLogo::fromResources);
// The card as an opaque 1080 × 1350 image of pixel ratio 1 with square corners.
QImage renderShareCard(const ShareCardModel &model, const ShareCardPalette &palette, ShareCardLayout layout);

} // namespace qm
