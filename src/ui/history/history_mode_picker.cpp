/*
 * Draws the two-way mode switch and reports clicks on it. The picker paints the pill behind its
 * buttons, and each button paints its own capsule and title from the theme in force. A click only
 * emits modeClicked(); the picker's mode changes when setMode() is called, which marks the
 * matching button and repaints.
 */
#include "ui/history/history_mode_picker.h"

#include "ui/history/history_backgrounds.h"
#include "ui/history/history_choice_button.h"
#include "ui/history/history_style.h"
#include "ui/kit/text_fitting.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <cmath>

namespace qm {

// One mode: its title on a capsule filled with the input colour while it is current.
class HistoryModeButton : public HistoryChoiceButton {
public:
    HistoryModeButton(HistoryTimelineMode mode, const ThemeManager &manager, QWidget *parent)
        : HistoryChoiceButton(parent), m_mode(mode), m_manager(manager)
    {
        setText(displayTitle(mode));
        setObjectName(QStringLiteral("HistoryModeButton:") + rawValue(mode));
        setAccessibleName(text());
        setFocusPolicy(Qt::NoFocus);
    }

    HistoryTimelineMode mode() const { return m_mode; }

    // The weight depends on the chosen state, so it is worked out anew at each paint.
    QFont labelFont() const
    {
        return HistoryStyle::display(m_manager, 10, isChosen() ? QFont::DemiBold : QFont::Medium);
    }

    QSize sizeHint() const override
    {
        // Measured in the heavier weight whatever the state, so the button keeps its width when
        // the mode changes. The extra 20 and 8 are the insets of 10 and 4 on both sides used in
        // paintEvent(): a title 41.3 wide gives 42 + 20 = 62.
        const QFontMetricsF metrics(HistoryStyle::display(m_manager, 10, QFont::DemiBold));
        return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 20, int(std::ceil(metrics.height())) + 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemeDefinition &theme = m_manager.current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Set before the drawing starts, so a pressed button dims its capsule and its title
        // together.
        if (isDown())
            painter.setOpacity(0.5);
        if (isChosen()) {
            QPainterPath capsule;
            capsule.addRoundedRect(rect(), height() / 2.0, height() / 2.0);
            painter.fillPath(capsule, theme.inputBg);
        }
        // This rectangle only supplies the width the title must fit; the text itself is centred in
        // the whole button.
        const QRect label = rect().adjusted(10, 4, -10, -4);
        const SingleLineText fitted = fitSingleLine(text(), labelFont(), label.width(), 0.7);
        painter.setFont(fitted.font);
        painter.setPen(isChosen() ? theme.text1 : theme.text3);
        painter.drawText(rect(), Qt::AlignCenter, fitted.text);
    }

private:
    HistoryTimelineMode m_mode;
    // Held by reference, so the manager must outlive the button.
    const ThemeManager &m_manager;
};

HistoryModePicker::HistoryModePicker(const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("HistoryModePicker"));
    setAccessibleName(QStringLiteral("Timeline mode"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    for (const HistoryTimelineMode mode : {HistoryTimelineMode::focus, HistoryTimelineMode::actions}) {
        auto *button = new HistoryModeButton(mode, manager, this);
        connect(button, &QAbstractButton::clicked, this, [this, mode] { emit modeClicked(mode); });
        layout->addWidget(button);
        m_buttons.append(button);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Runs after the buttons exist, so that one of them is marked from the start.
    setMode(HistoryTimelineMode::focus);
}

void HistoryModePicker::setMode(HistoryTimelineMode mode)
{
    m_mode = mode;
    // Compares every button, which clears the old mark as it sets the new one.
    for (HistoryModeButton *button : m_buttons)
        button->setChosen(button->mode() == mode);
    refresh();
}

void HistoryModePicker::refresh()
{
    for (HistoryModeButton *button : m_buttons) {
        // A theme can change the font and with it the size hint, so the layout has to ask again; a
        // repaint alone would keep the old size.
        button->updateGeometry();
        button->update();
    }
    update();
}

void HistoryModePicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    HistoryBackgrounds::paintControlPill(painter, rect(), m_manager.current());
}

} // namespace qm
