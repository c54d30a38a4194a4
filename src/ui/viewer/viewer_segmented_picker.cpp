/*
 * Draws a two-part switch as one rounded shape with a highlight behind the chosen button. The
 * button group keeps the buttons exclusive, while m_secondSelected decides fonts, colours and the
 * highlight, so the two have to change together. A click updates the flag, restyles and emits
 * `picked`; setSecond does the same without the signal.
 */
#include "ui/viewer/viewer_segmented_picker.h"

#include "ui/kit/sidebar_button_style.h"
#include "ui/theme/color_opacity.h"
#include "ui/theme/theme.h"
#include "ui/viewer/viewer_style.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>

namespace qm {

ViewerSegmentedPicker::ViewerSegmentedPicker(const QString &first, const QString &second, int width, QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(width);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto *group = new QButtonGroup(this);
    const QString titles[2] = {first, second};
    for (int index = 0; index < 2; ++index) {
        auto *button = new QToolButton(this);
        button->setText(titles[index]);
        button->setObjectName(QStringLiteral("segment") + titles[index]);
        button->setAccessibleName(titles[index]);
        button->setCheckable(true);
        // The picker draws the chosen segment; the buttons draw only their titles.
        SidebarButtonStyle::apply(button);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(22);
        // The index doubles as the group id, which the click handler compares with 1.
        group->addButton(button, index);
        layout->addWidget(button);
        m_buttons[index] = button;
    }
    // Matches the initial false of m_secondSelected.
    m_buttons[0]->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        // A click on the chosen segment also raises idClicked. With id 1 and the flag already true
        // both sides are equal, and nothing is emitted.
        if ((id == 1) == m_secondSelected)
            return;
        m_secondSelected = id == 1;
        applyTheme();
        emit picked(m_secondSelected);
    });
    followViewerTheme(this, [this] { applyTheme(); });
}

void ViewerSegmentedPicker::setSecond(bool second)
{
    if (second == m_secondSelected)
        return;
    m_secondSelected = second;
    // setChecked does not raise idClicked, so `picked` stays silent; the exclusive group unchecks
    // the other button.
    m_buttons[second ? 1 : 0]->setChecked(true);
    applyTheme();
}

void ViewerSegmentedPicker::applyTheme()
{
    const ThemeDefinition &theme = ThemeManager::shared().current();
    for (int index = 0; index < 2; ++index) {
        // With the flag false, index 0 gives false == false and is selected, while index 1 gives
        // true == false and is not.
        const bool selected = (index == 1) == m_secondSelected;
        QToolButton *button = m_buttons[index];
        button->setFont(Theme::displayFont(10, selected ? QFont::DemiBold : QFont::Medium));
        QPalette colors = button->palette();
        colors.setColor(QPalette::ButtonText, selected ? theme.text1 : theme.text2);
        button->setPalette(colors);
    }
    // The highlight belongs to the picker, not to the buttons, so restyling the buttons alone
    // would leave it at the old segment.
    update();
}

void ViewerSegmentedPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeDefinition &theme = ThemeManager::shared().current();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(shape, withOpacity(theme.surface, 0.8));
    painter.setPen(QPen(theme.border, 0.5));
    painter.drawPath(shape);
    QPainterPath chosen;
    // A child's geometry is in its parent's coordinates, so it serves directly as the highlight's
    // rectangle. Children paint after their parent, which puts the title on top.
    chosen.addRoundedRect(QRectF(m_buttons[m_secondSelected ? 1 : 0]->geometry()), 5, 5);
    painter.fillPath(chosen, withOpacity(theme.text1, 0.12));
}

} // namespace qm
