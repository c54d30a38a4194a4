/*
 * Wraps an input widget in a painted rounded field: the constructor clears the input's own frame
 * and background, and paintEvent draws the fill behind it in the theme's current colours. A theme
 * change repaints the fill; the input's text colours are not set here.
 */
#include "ui/kit/input_field_frame.h"

#include "ui/kit/input_field_fill.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace qm {

InputFieldFrame::InputFieldFrame(QWidget *input, const QMargins &margins, const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager), m_input(input)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(margins);
    // Adding it to the layout makes the input a child of this frame, which then deletes it.
    layout->addWidget(input);
    if (auto *line = qobject_cast<QLineEdit *>(input))
        line->setFrame(false);
    if (auto *frame = qobject_cast<QFrame *>(input))
        frame->setFrameShape(QFrame::NoFrame);
    // The frame's fill shows through.
    input->setAutoFillBackground(false);
    input->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = input->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    input->setPalette(palette);
    // A scroll area's contents are drawn on its viewport, a widget with a background of its own,
    // so that is cleared as well.
    if (auto *scroll = qobject_cast<QAbstractScrollArea *>(input)) {
        scroll->viewport()->setAutoFillBackground(false);
        scroll->viewport()->setPalette(palette);
    }
    connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

void InputFieldFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintInputFieldFill(painter, QRectF(rect()), m_manager.current(), cornerRadius);
}

} // namespace qm
