#pragma once

#include <QtGui/QColor>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

// The canvas of the application's regular windows: #11151B for a theme that prefers
// dark, else #F2F4F7.
QColor windowCanvasColor(bool prefersDark);

// Gives a regular window (History, viewer, Share Activity) the application's chrome:
// the theme's dark or light palette with the canvas colour as its background, read
// once now. The window keeps it when the theme changes later; its title bar stays the
// window manager's.
void configureThemedWindowChrome(QWidget *window, const ThemeManager &manager);
void configureThemedWindowChrome(QWidget *window);

} // namespace qm
