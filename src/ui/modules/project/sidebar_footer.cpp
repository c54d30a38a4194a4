/*
 * Builds the footer row and the button in it, which measures and paints itself. updateFont() is
 * the one place that picks the button's font; sizeHint() and paintEvent() both read it back
 * through font(), so the text is drawn in the font it was measured with. A change of the current
 * theme only repaints, while a change that can alter the font goes through updateFont(), which
 * also asks for a new layout.
 */
#include "ui/modules/project/sidebar_footer.h"

#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/symbol_icon.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <cmath>

namespace qm {

SidebarSettingsButton::SidebarSettingsButton(const ThemeManager &manager, QWidget *parent)
    : QAbstractButton(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("settingsButton"));
    setText(QStringLiteral("Settings"));
    setAccessibleName(QStringLiteral("Settings"));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A repaint is enough here because paintEvent() reads the colour from the manager each time.
    // qOverload<> picks the update() without arguments.
    connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
    connect(&manager, &ThemeManager::changed, this, [this] { updateFont(); });
    updateFont();
}

void SidebarSettingsButton::updateFont()
{
    // An unchanged font ends the call here, which spares the layout pass and the repaint below.
    const QFont font = sidebarFont(SidebarFontStyle::display(11, QFont::Medium), this, m_manager);
    if (font == this->font())
        return;
    setFont(font);
    updateGeometry();
    update();
}

QSize SidebarSettingsButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Text 40.3 wide gives 11 + 7 + 40.3 + 16 = 74.3, rounded up to 75 so that the last letter is
    // not cut.
    const double width = symbolSize + symbolSpacing + metrics.horizontalAdvance(text()) + 2 * horizontalPadding;
    const double height = std::max(symbolSize, metrics.height()) + 2 * verticalPadding;
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

bool SidebarSettingsButton::event(QEvent *event)
{
    // The font is worked out with this widget as its context, so it is looked up again when the
    // surroundings change or the button gets another parent. The event still goes on to the base
    // class.
    if (event->type() == SidebarEnvironment::changeEventType() || event->type() == QEvent::ParentChange)
        updateFont();
    return QAbstractButton::event(event);
}

void SidebarSettingsButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so the symbol and the word dim together.
    if (isDown())
        painter.setOpacity(0.5);
    const QColor color = m_manager.current().text2;
    const QRectF symbol(horizontalPadding, (height() - symbolSize) / 2, symbolSize, symbolSize);
    SymbolIcon::paint(painter, symbol, QStringLiteral("gearshape"), color);
    painter.setFont(font());
    painter.setPen(color);
    // QRectF::right() is left plus width, without QRect's offset of one: 8 + 11 + 7 puts the text
    // at 26.
    const double textLeft = symbol.right() + symbolSpacing;
    painter.drawText(QRectF(textLeft, 0, width() - textLeft, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

QWidget *makeSidebarFooter(const ThemeManager &manager, std::function<void()> openSettings)
{
    // Has no parent yet: the caller places the row and so gives it an owner.
    auto *footer = new QWidget;
    footer->setObjectName(QStringLiteral("sidebarFooter"));
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    auto *button = new SidebarSettingsButton(manager, footer);
    // The footer is the connection's context, so the stored function goes no later than the footer
    // does. Calling an empty std::function would throw, hence the test.
    QObject::connect(button, &QAbstractButton::clicked, footer, [openSettings = std::move(openSettings)] {
        if (openSettings)
            openSettings();
    });
    row->addWidget(button);
    row->addStretch(1);
    return footer;
}

} // namespace qm
