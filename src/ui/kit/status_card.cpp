/*
 * Shows one status as a tile: labels carry the title and detail, while the card paints its fill
 * and bar and a small child widget paints the symbol. Both painters ask tint() each time, so a new
 * level or theme needs a repaint and no stored colour. The theme manager is held by reference and
 * must outlive the card.
 */
#include "ui/kit/status_card.h"

#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/symbol_icon.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

// The status's symbol in the tint, at the icon font's 9 points.
class StatusSymbol : public QWidget {
public:
    // Refers to the card instead of copying its status, so each paint takes the current symbol and
    // tint. It is created as that card's child and is destroyed with it.
    StatusSymbol(const StatusCard &card, QWidget *parent) : QWidget(parent), m_card(card) { setFixedSize(11, 11); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolIcon::paint(painter, QRectF(1, 1, 9, 9), m_card.status().iconName, m_card.tint());
    }

private:
    const StatusCard &m_card;
};

} // namespace

StatusCard::StatusCard(const StatusItem &status, QWidget *parent) : StatusCard(status, ThemeManager::shared(), parent)
{
}

StatusCard::StatusCard(const StatusItem &status, const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager), m_status(status)
{
    setObjectName(QStringLiteral("statusCard"));
    auto *row = new QHBoxLayout(this);
    // The accent bar is painted in the first 3 points.
    row->setContentsMargins(3 + 6, 6, 6, 6);
    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    auto *top = new QHBoxLayout;
    top->setSpacing(4);
    m_symbol = new StatusSymbol(*this, this);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("statusTitle"));
    setSidebarFont(m_title, SidebarFontStyle::display(9, QFont::Medium), manager);
    setSidebarTextColor(m_title, ThemeColor{ThemeColorRole::text2, 1}, manager);
    top->addWidget(m_symbol);
    // The stretch gives the title all the spare width and keeps the symbol at the leading edge.
    top->addWidget(m_title, 1);
    m_detail = new QLabel(this);
    m_detail->setObjectName(QStringLiteral("statusDetail"));
    setSidebarFont(m_detail, SidebarFontStyle::display(12, QFont::DemiBold), manager);
    setSidebarTextColor(m_detail, ThemeColor{ThemeColorRole::text1, 1}, manager);
    // The inner layouts are created without a parent; adding them here and to the row below hands
    // over their ownership.
    column->addLayout(top);
    column->addWidget(m_detail);
    row->addLayout(column, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
    // The status is already stored, but this call fills the labels and the accessible name, so it
    // must come after both labels exist.
    setStatus(status);
}

void StatusCard::setStatus(const StatusItem &status)
{
    m_status = status;
    m_title->setText(status.title);
    m_detail->setText(status.detail);
    setAccessibleName(status.title + QStringLiteral(": ") + status.detail);
    // The repaint includes the children lying over the card, so the symbol changes too.
    update();
}

QColor StatusCard::tint() const
{
    return Theme::statusColor(m_status.level, m_manager);
}

void StatusCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tinted = tint();
    QColor wash = tinted;
    // Multiplies the tint's own alpha, so an opaque tint becomes 0.08 and a translucent one
    // fainter still.
    wash.setAlphaF(float(wash.alphaF() * 0.08));
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
    painter.setBrush(tinted);
    // A card 40 high gets a bar from 5 to 35; a radius of half the bar's width rounds its ends
    // fully.
    painter.drawRoundedRect(QRectF(0, 5, 3, height() - 10), 1.5, 1.5);
}

} // namespace qm
