#pragma once

#include "ui/theme/quillmarsh_monospace_scope.h"

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <functional>

QT_BEGIN_NAMESPACE
class QObject;
class QWidget;
QT_END_NAMESPACE

namespace qm {

// The viewer's font for a scope: the configured monospace font while the scope's
// monospace switch is on, else the display font; both scaled by the font-size setting.
QFont viewerFont(double size, QFont::Weight weight, QuillmarshMonospaceScope scope);

// Runs `apply` now and again, once per event-loop turn, whenever the theme or an
// appearance setting (fonts, sizes, monospace switches) changes, while `context` lives.
void followViewerTheme(QObject *context, const std::function<void()> &apply);

// Gives `widget` the font and text colour that the functions compute, now and on every
// theme change.
void styleViewerText(QWidget *widget, std::function<QFont()> font, std::function<QColor()> color);

// Fills `widget` with the theme's background, now and on every theme change.
void fillViewerBackground(QWidget *widget);

} // namespace qm
