/*
 * Paints a pill-shaped menu button with an icon, two texts and a chevron, and keeps its menu in
 * step with what is passed to setContent. A pick is only reported through baselineChosen: the
 * label and the checkmark stay until setContent brings the new state. The fonts and spacing
 * constants feed both the size hints and paintEvent, so measuring and drawing have to change
 * together.
 */
#include "ui/modules/since_last_focus/since_last_focus_baseline_picker.h"

#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/symbol_icon.h"
#include "ui/kit/text_fitting.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QActionGroup>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>
#include <cmath>

namespace qm {

namespace {

constexpr double horizontalPadding = 8;
constexpr double verticalPadding = 6;
constexpr double spacing = 6;
constexpr double clockSize = 9;
constexpr double chevronSize = 7;
constexpr double cornerRadius = 7;

} // namespace

SinceLastFocusBaselinePicker::SinceLastFocusBaselinePicker(const ThemeManager &manager, QWidget *parent)
    : QToolButton(parent), m_manager(manager), m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("since-last-focus-baseline-menu"));
    setToolTip(SinceLastFocus::baselineTooltip);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // InstantPopup opens the menu on the press itself, so the button needs no clicked handler.
    setPopupMode(QToolButton::InstantPopup);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_menu->setObjectName(QStringLiteral("sinceLastFocusBaselineItems"));
    setMenu(m_menu);
    // The label's fonts follow the module's text size: the font is the mono 9 one.
    setSidebarFont(this, SidebarFontStyle::mono(9, QFont::Medium), manager);
    connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

// Texts and items are compared apart, so unchanged items keep their menu actions. The new items
// are stored before rebuildMenu, which reads them from m_items.
void SinceLastFocusBaselinePicker::setContent(const QString &prefix, const QString &time,
                                              const QList<SinceLastFocus::BaselineMenuItem> &items)
{
    if (prefix != m_prefix || time != m_time) {
        m_prefix = prefix;
        m_time = time;
        setAccessibleName(prefix + u' ' + time);
        updateGeometry();
        update();
    }
    if (items != m_items) {
        m_items = items;
        rebuildMenu();
        return;
    }
    applyChecks();
}

// Matches actions to items by position: rebuildMenu puts one action per item into the group, in
// order, and leaves the separator out of it. setChecked does not emit triggered, so this cannot
// report a choice.
void SinceLastFocusBaselinePicker::applyChecks()
{
    // The checkmark belongs to the baseline shown, which is not always the one picked.
    const QList<QAction *> actions = m_group ? m_group->actions() : QList<QAction *>();
    for (qsizetype index = 0; index < actions.size() && index < m_items.size(); ++index)
        actions[index]->setChecked(m_items[index].checked);
}

void SinceLastFocusBaselinePicker::rebuildMenu()
{
    m_menu->clear();
    // clear() deletes the actions the menu owns, but the group belongs to the picker and has to go
    // separately. It is null on the first run, which delete accepts.
    delete m_group;
    m_group = new QActionGroup(this);
    m_group->setExclusive(true);
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        const SinceLastFocus::BaselineMenuItem &item = m_items[index];
        QAction *action = m_menu->addAction(item.title);
        action->setCheckable(true);
        action->setChecked(item.checked);
        action->setActionGroup(m_group);
        connect(action, &QAction::triggered, this, [this, span = item.spanID] {
            emit baselineChosen(span);
            // A triggered action checks itself. Until the card names the new baseline
            // (when it yields one at all), the check stays where the label points.
            applyChecks();
        });
        // The automatic baseline stands apart from the recent focuses.
        if (index == 0)
            m_menu->addSeparator();
    }
}

QFont SinceLastFocusBaselinePicker::prefixFont() const
{
    return sidebarFont(SidebarFontStyle::mono(9, QFont::Medium), this, m_manager);
}

QFont SinceLastFocusBaselinePicker::timeFont() const
{
    return sidebarFont(SidebarFontStyle::mono(9, QFont::DemiBold), this, m_manager);
}

// The width at which nothing is cut: the fixed parts take 16 + 9 + 6 + 6 + 6 + 7 = 50, so texts of
// 100 and 40 give 190. Rounding up keeps a lost fraction of a pixel from eliding a text.
QSize SinceLastFocusBaselinePicker::sizeHint() const
{
    const QFontMetricsF prefix(prefixFont());
    const QFontMetricsF time(timeFont());
    const double width = 2 * horizontalPadding + clockSize + spacing + prefix.horizontalAdvance(m_prefix) + spacing
        + time.horizontalAdvance(m_time) + spacing + chevronSize;
    const double height = std::max({prefix.height(), time.height(), clockSize}) + 2 * verticalPadding;
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

// Leaves no room for text: 16 + 9 + 7 + 12 = 44. A narrow card can therefore squeeze the pill, and
// paintEvent elides.
QSize SinceLastFocusBaselinePicker::minimumSizeHint() const
{
    return QSize(int(2 * horizontalPadding + clockSize + chevronSize + 2 * spacing), sizeHint().height());
}

void SinceLastFocusBaselinePicker::paintEvent(QPaintEvent *)
{
    const ThemeDefinition &theme = m_manager.current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.5);
    QColor fill = theme.surface;
    // Scales the theme's own alpha instead of replacing it: 0.5 becomes 0.4.
    fill.setAlphaF(fill.alphaF() * 0.8f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);

    const QRectF area = QRectF(rect()).adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const double middle = area.center().y();
    SymbolIcon::paint(painter, QRectF(area.left(), middle - clockSize / 2, clockSize, clockSize),
                      QStringLiteral("clock.arrow.circlepath"), theme.blue);
    SymbolIcon::paint(painter, QRectF(area.right() - chevronSize, middle - chevronSize / 2, chevronSize, chevronSize),
                      QStringLiteral("chevron.up.chevron.down"), theme.text3);

    // The texts share what is left; the time keeps its room before the prefix does.
    double x = area.left() + clockSize + spacing;
    const double end = area.right() - chevronSize - spacing;
    const QFont timeFont = this->timeFont();
    // In a pill 150 wide, x is 8 + 9 + 6 = 23 and end is 150 - 8 - 7 - 6 = 129, which leaves 106.
    // A time of 40 stays whole and the prefix gets 106 - 40 - 6 = 60. The clamps to 0 keep widths
    // from going negative in a very narrow pill.
    const double timeWidth = std::min(QFontMetricsF(timeFont).horizontalAdvance(m_time), std::max(0.0, end - x));
    const double prefixRoom = std::max(0.0, end - x - timeWidth - spacing);
    const QFont prefixFont = this->prefixFont();
    const QString prefix = elidedLine(m_prefix, prefixFont, prefixRoom);
    painter.setFont(prefixFont);
    painter.setPen(theme.text3);
    painter.drawText(QRectF(x, area.top(), prefixRoom, area.height()), Qt::AlignLeft | Qt::AlignVCenter, prefix);
    // Moves on by the drawn prefix's real width, not by its room, so no gap opens before the time.
    x += QFontMetricsF(prefixFont).horizontalAdvance(prefix) + spacing;
    painter.setFont(timeFont);
    painter.setPen(theme.text1);
    painter.drawText(QRectF(x, area.top(), std::max(0.0, end - x), area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     elidedLine(m_time, timeFont, std::max(0.0, end - x)));
}

// The size hints depend on the font, so the layout has to ask for them again when it changes.
void SinceLastFocusBaselinePicker::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QToolButton::changeEvent(event);
}

} // namespace qm
