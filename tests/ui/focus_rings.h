#pragma once

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

namespace qm::test {

// The controls under `root` that a click would give the keyboard focus, and so a focus
// ring: buttons, pickers and sliders whose focus policy takes clicks. Text fields are
// not among them: they keep their rings.
inline QStringList controlsTakingFocusOnClick(const QWidget *root)
{
    QStringList found;
    for (const QWidget *widget : root->findChildren<QWidget *>()) {
        const bool control = qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QComboBox *>(widget)
            || qobject_cast<const QAbstractSlider *>(widget);
        if (control && (widget->focusPolicy() & Qt::ClickFocus))
            found.append(QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName());
    }
    return found;
}

// The text fields under `root` that a click does not focus.
inline QStringList textFieldsWithoutFocus(const QWidget *root)
{
    QStringList found;
    for (const QLineEdit *field : root->findChildren<QLineEdit *>()) {
        if (!(field->focusPolicy() & Qt::ClickFocus))
            found.append(field->objectName());
    }
    return found;
}

} // namespace qm::test
