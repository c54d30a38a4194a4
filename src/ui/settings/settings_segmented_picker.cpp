/*
 * Shows a row of checkable buttons of which at most one is chosen, and reports clicks that change
 * the choice. m_current holds the choice; the checked states, fonts, text colours and the painted
 * pill are all derived from it. Clicks and calls from the owner both go through setCurrentIndex,
 * which ends in restyle and a repaint.
 */
#include "ui/settings/settings_segmented_picker.h"

#include "ui/kit/coalesced_refresh.h"
#include "ui/kit/sidebar_button_style.h"
#include "ui/theme/theme.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>

namespace qm {

SettingsSegmentedPicker::SettingsSegmentedPicker(const QString &title, const QStringList &segments,
                                                 std::function<void(int)> picked, QWidget *parent)
    : QWidget(parent), m_picked(std::move(picked))
{
    setAccessibleName(title);
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    for (int index = 0; index < segments.size(); ++index) {
        auto *button = new QToolButton(this);
        button->setText(segments[index]);
        // Spaces are removed to make the name: a segment titled "Top Left" becomes
        // "segmentTopLeft".
        button->setObjectName(QStringLiteral("segment") + QString(segments[index]).remove(u' '));
        button->setAccessibleName(segments[index]);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        // The picker draws the chosen segment; the buttons draw only their titles.
        SidebarButtonStyle::apply(button);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(button, &QToolButton::clicked, this, [this, index] {
            // Kept before setCurrentIndex overwrites it. With 0 chosen, a click on 1 calls
            // picked(1); a second click on 1 finds before equal to 1 and calls nothing. Qt has
            // unchecked the button by then, and setCurrentIndex checks it again.
            const std::optional<int> before = m_current;
            setCurrentIndex(index);
            if (before != index && m_picked)
                m_picked(index);
        });
        layout->addWidget(button);
        m_segments.append(button);
    }
    auto *refresh = new CoalescedRefresh([this] { restyle(); }, this);
    refresh->followTheme(ThemeManager::shared());
    restyle();
}

void SettingsSegmentedPicker::setCurrentIndex(std::optional<int> index)
{
    // An index outside the segments counts as no choice: with two segments, -1 and 2 both clear
    // it. This keeps m_current usable as an index in paintEvent.
    if (index && (*index < 0 || *index >= count()))
        index.reset();
    m_current = index;
    // An empty optional is equal to no number, so clearing the choice unchecks all the buttons.
    for (int i = 0; i < count(); ++i)
        m_segments[i]->setChecked(index == i);
    restyle();
}

void SettingsSegmentedPicker::restyle()
{
    const ThemeDefinition &theme = ThemeManager::shared().current();
    for (int i = 0; i < count(); ++i) {
        const bool chosen = m_current == i;
        QToolButton *button = m_segments[i];
        button->setFont(Theme::displayFont(11, chosen ? QFont::DemiBold : QFont::Normal));
        QPalette colors = button->palette();
        colors.setColor(QPalette::ButtonText, chosen ? theme.text1 : theme.text2);
        button->setPalette(colors);
    }
    update();
}

void SettingsSegmentedPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeDefinition &theme = ThemeManager::shared().current();
    QPainterPath track;
    // Moved in by half a pixel so that the outline, which is centred on the path, is not cut off
    // at the widget's edge.
    track.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(track, theme.inputBg);
    painter.setPen(QPen(theme.border, 0.5));
    painter.drawPath(track);
    if (!m_current)
        return;
    QPainterPath pill;
    // The pill takes its place from the chosen button's geometry, so it follows the layout when
    // the picker is resized.
    pill.addRoundedRect(QRectF(m_segments[*m_current]->geometry()), 5, 5);
    painter.fillPath(pill, theme.surfaceHover);
}

} // namespace qm
