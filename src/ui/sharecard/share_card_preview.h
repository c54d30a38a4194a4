#pragma once

#include "history/share_card_model.h"
#include "ui/sharecard/share_card_layout.h"
#include "ui/sharecard/share_card_palette.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <optional>

namespace qm {

// The card at half size (540 × 675) with rounded corners: the full-size card's 24, so 12
// on screen. The card is painted once per model, palette and layout; a repaint draws
// the kept picture.
class ShareCardPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize previewSize{540, 675};
    // At the card's full size; the preview shows it halved.
    static constexpr double cardCornerRadius = 24;

    explicit ShareCardPreview(QWidget *parent = nullptr);

    // Paints the card anew only when one of the three differs from the last.
    void setCard(const ShareCardModel &model, const ShareCardPalette &palette, ShareCardLayout layout);
    // Cards painted so far: for tests and benchmarks.
    int renderCount() const { return m_renderCount; }
    const QImage &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Card {
        ShareCardModel model;
        ShareCardPalette palette;
        ShareCardLayout layout;
        bool operator==(const Card &) const = default;
    };

    void paintCard();

    std::optional<Card> m_card;
    QImage m_picture;
    int m_renderCount = 0;
};

} // namespace qm
