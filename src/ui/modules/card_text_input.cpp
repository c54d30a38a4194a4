/*
 * Gives text inputs their theme colours and builds the one-line field. The field maker calls the
 * colour helper, which paints once straight away and then again on the theme manager's change
 * signal.
 */
#include "ui/modules/card_text_input.h"

#include "ui/kit/input_field_frame.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QLineEdit>

namespace qm {

void applyCardTextInputColors(QWidget *input, const ThemeManager &manager)
{
    const auto apply = [input, &manager] {
        const ThemeDefinition &theme = manager.current();
        // Starts from the input's own palette, so the colour roles not set here keep their values.
        QPalette palette = input->palette();
        palette.setColor(QPalette::Text, theme.text1);
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::PlaceholderText, theme.text3);
        palette.setColor(QPalette::Highlight, theme.blue);
        input->setPalette(palette);
    };
    apply();
    // With the input as context object the connection ends when the input is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(&manager, &ThemeManager::currentChanged, input, apply);
}

QLineEdit *makeCardTextField(const QString &placeholder, const QString &objectName, const ThemeManager &manager,
                             QWidget *parent)
{
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    field->setAccessibleName(placeholder);
    field->setPlaceholderText(placeholder);
    field->setFrame(false);
    setSidebarFont(field, SidebarFontStyle::mono(10), manager);
    applyCardTextInputColors(field, manager);
    auto *surface = new InputFieldFrame(field, QMargins(6, 3, 6, 3), manager, parent);
    // One line high, whatever room the column around it has.
    surface->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return field;
}

} // namespace qm
