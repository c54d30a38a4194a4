/*
 * Shows the root state's theme message as a capsule floating over the host widget. A change of the
 * message or theme leads to refresh, which copies the text, shows or hides the toast and places it
 * by its size hint. The toast belongs to no layout, so it also filters the host's events and
 * places itself again on a resize. The widget is larger than the capsule by the shadow margin on
 * each side, and both sizing and placing allow for that.
 */
#include "ui/sidebar/theme_change_toast.h"

#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/soft_shadow.h"
#include "ui/kit/view_observation.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace qm {

namespace {

constexpr int kHorizontalPadding = 9;
constexpr int kVerticalPadding = 5;
// Room around the capsule for its shadow (radius 8, 3 down).
constexpr int kShadowMargin = 10;

} // namespace

ThemeChangeToast::ThemeChangeToast(SidebarRootState &root, QWidget *host) : QWidget(host), m_root(root), m_host(host)
{
    setObjectName(QStringLiteral("themeChangeToast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSidebarFont(this, SidebarFontStyle::fixed(10, QFont::DemiBold), root.theme());
    host->installEventFilter(this);
    hide();
    // The host owns the observation: a hidden owner defers its refreshes, and the toast
    // is hidden until a message comes. The toast may go before its host.
    auto *observation = new ViewObservation(host, [toast = QPointer(this)] {
        if (toast)
            toast->refresh();
    });
    observation->fields(&root, &SidebarRootState::changed, SidebarRootFields{SidebarRootField::ThemeChangeMessage})
        .theme(root.theme());
    observation->refreshNow();
}

QSize ThemeChangeToast::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A text 100 wide gives 100 + 18 + 20 = 138: padding and shadow margin count twice.
    return QSize(metrics.horizontalAdvance(m_message) + 2 * kHorizontalPadding + 2 * kShadowMargin,
                 metrics.height() + 2 * kVerticalPadding + 2 * kShadowMargin);
}

void ThemeChangeToast::refresh()
{
    const std::optional<QString> &message = m_root.values().themeChangeMessage;
    // The text must be stored before place runs, because sizeHint measures it.
    m_message = message.value_or(QString());
    setAccessibleName(m_message);
    // Visibility depends on whether a message is set, not on whether its text is empty.
    setVisible(message.has_value());
    if (message) {
        place();
        // Puts the toast above siblings that were added to the host after it.
        raise();
        update();
    }
}

void ThemeChangeToast::place()
{
    const QSize size = sizeHint();
    // The widget starts at 24 so that the capsule inside it starts at 34.
    const int top = 34 - kShadowMargin;
    // With a host 300 wide and a toast 138 wide, the right edge gives x = 162: the widget ends at
    // 300 and its capsule at 290. On the other side x is 0 and the capsule starts at 10.
    const int x = m_root.edge() == SidebarEdge::right ? m_host->width() - 10 - size.width() + kShadowMargin
                                                      : 10 - kShadowMargin;
    setGeometry(x, top, size.width(), size.height());
}

bool ThemeChangeToast::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden toast can skip this, since refresh places it when it is shown.
    if (watched == m_host && event->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}

void ThemeChangeToast::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeDefinition &theme = m_root.theme().current();
    const QRectF capsule = QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
    QPainterPath path;
    // A radius of half the height turns the ends into half circles.
    path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    paintSoftShadow(painter, path, QColor::fromRgbF(0, 0, 0, 0.14f), 8, QPointF(0, 3));
    // No blur without a compositor: the panel's own colour stands for what the material
    // would let through.
    painter.fillPath(path, theme.background);
    painter.fillPath(path, Theme::materialColor(ThemeMaterial::ultraThin, theme.prefersDark));
    QColor edge = theme.borderStrong;
    // Scales the theme's own alpha instead of replacing it, so an edge that is already translucent
    // becomes fainter still.
    edge.setAlphaF(float(edge.alphaF() * 0.45));
    painter.setPen(QPen(edge, 0.7));
    painter.drawPath(path);
    painter.setPen(theme.text1);
    painter.drawText(capsule, Qt::AlignCenter, m_message);
}

} // namespace qm
