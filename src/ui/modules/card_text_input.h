#pragma once

// Text inputs of the writable cards: the theme's text colours on the rounded input field
// (ui/kit/input_field_frame.h) behind them.

#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QLineEdit;
class QWidget;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

// Gives a text field or editor the theme's text colours on a see-through background
// (the surface behind it shows), again whenever the theme changes.
void applyCardTextInputColors(QWidget *input, const ThemeManager &manager);

// A one-line text field in mono 10 with its placeholder, on the rounded surface; the
// surface is the field's parent (put the parent in a layout).
QLineEdit *makeCardTextField(const QString &placeholder, const QString &objectName, const ThemeManager &manager,
                             QWidget *parent);

} // namespace qm
