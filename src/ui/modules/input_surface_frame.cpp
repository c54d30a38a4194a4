/*
 * Provides the rounded surface behind card text inputs and styles the inputs to sit on it. The
 * frame paints the background while the input's own base is transparent, so the two work only as a
 * pair. Both follow the theme manager, which must outlive them: the frame by repainting, the input
 * by receiving a new palette.
 */
#include "ui/modules/input_surface_frame.h"

#include "ui/kit/input_field_fill.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace qm {

InputSurfaceFrame::InputSurfaceFrame(QWidget *content, const ThemeManager &manager, QMargins inset, QWidget *parent)
    : QWidget(parent), m_manager(manager), m_content(content)
{
    setObjectName(QStringLiteral("inputSurface"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset);
    // The layout makes the content a child of this frame, which then deletes it along with itself.
    layout->addWidget(content);
    connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

void InputSurfaceFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintInputFieldFill(painter, QRectF(rect()), m_manager.current(), cornerRadius);
}

void applyCardTextInputColors(QWidget *input, const ThemeManager &manager)
{
    // Starts from the input's present palette, so roles not named here keep their colours.
    const auto apply = [input, &manager] {
        const ThemeDefinition &theme = manager.current();
        QPalette palette = input->palette();
        palette.setColor(QPalette::Text, theme.text1);
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::PlaceholderText, theme.text3);
        palette.setColor(QPalette::Highlight, theme.blue);
        input->setPalette(palette);
    };
    apply();
    // With the input as context, the connection ends when the input is destroyed, so the captured
    // pointer is not used afterwards.
    QObject::connect(&manager, &ThemeManager::currentChanged, input, apply);
}

QLineEdit *makeCardTextField(const QString &placeholder, const QString &objectName, const ThemeManager &manager,
                             QWidget *parent)
{
    // Created without a parent because the surface below adopts it. The caller gets the field and
    // reaches the surface through its parentWidget().
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    field->setAccessibleName(placeholder);
    field->setPlaceholderText(placeholder);
    field->setFrame(false);
    setSidebarFont(field, SidebarFontSpec::mono(10), manager);
    applyCardTextInputColors(field, manager);
    auto *surface = new InputSurfaceFrame(field, manager, QMargins(6, 3, 6, 3), parent);
    // One line high, whatever room the column around it has.
    surface->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return field;
}

} // namespace qm
