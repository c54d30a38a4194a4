/*
 * Implements an on/off switch and the row that puts a title before it. The switch's checked state
 * is the row's only record of its value: isOn reads it, a click changes it and calls the callback,
 * and setOn changes it without calling. The switch paints itself from that state and the current
 * theme.
 */
#include "ui/settings/settings_toggle_row.h"

#include "ui/settings/settings_text.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>

namespace qm {

SettingsSwitch::SettingsSwitch(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&ThemeManager::shared(), &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

void SettingsSwitch::paintEvent(QPaintEvent *)
{
    const ThemeDefinition &theme = ThemeManager::shared().current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so a disabled switch fades its track and knob alike.
    if (!isEnabled())
        painter.setOpacity(0.5);
    // Centres the track in the widget, which the layout may have made larger than the track.
    const QRectF track = QRectF(QPointF(0, 0), QSizeF(trackSize)).translated(
        QRectF(rect()).center() - QRectF(QPointF(0, 0), QSizeF(trackSize)).center());
    const double radius = track.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(track, radius, radius);
    QColor off = theme.borderStrong;
    off.setAlphaF(float(off.alphaF() * 0.9));
    painter.fillPath(shape, isChecked() ? theme.blue : off);
    const double inset = 1.5;
    // The knob leaves the inset free above and below: a track 20 high would get a knob of 17. When
    // on, it sits the same inset from the right edge, and when off, from the left.
    const double knob = track.height() - 2 * inset;
    const double x = isChecked() ? track.right() - inset - knob : track.left() + inset;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Qt::white));
    painter.drawEllipse(QRectF(x, track.top() + inset, knob, knob));
}

SettingsToggleRow::SettingsToggleRow(const QString &title, bool isOn, std::function<void(bool)> onToggled,
                                     QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(title);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 1);
    m_title = new SettingsLabel(title, {12, QFont::Normal, ThemeColorRole::text1}, false, this);
    layout->addWidget(m_title, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addSpacing(12);
    m_switch = new SettingsSwitch(this);
    m_switch->setAccessibleName(title);
    m_switch->setChecked(isOn);
    layout->addWidget(m_switch, 0, Qt::AlignVCenter);
    // Connected after setChecked, so the starting value is not reported as a change. An empty
    // callback is allowed and leaves a row that just holds its state.
    connect(m_switch, &QAbstractButton::toggled, this, [onToggled = std::move(onToggled)](bool on) {
        if (onToggled)
            onToggled(on);
    });
}

bool SettingsToggleRow::isOn() const
{
    return m_switch->isChecked();
}

void SettingsToggleRow::setOn(bool on)
{
    // Blocks toggled for this scope, so an owner can show its own value without being called back.
    // The switch still repaints, since setChecked asks for that directly and not through a signal.
    const QSignalBlocker quiet(m_switch);
    m_switch->setChecked(on);
}

SettingsToggleRow *settingsToggleRow(const QString &title, bool isOn, std::function<void(bool)> onToggled,
                                     QWidget *parent)
{
    return new SettingsToggleRow(title, isOn, std::move(onToggled), parent);
}

} // namespace qm
