// The start-up baseline of scripts/bench-startup: the least a Qt 6 Widgets program does
// to show one window like the panel's (the same window flags and attribute, 400 x 1080
// at the right edge of the screen), filled with one colour. Nothing else runs.

#include <QtGui/QColor>
#include <QtGui/QPalette>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0x1e, 0x1f, 0x24));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.setGeometry(screen.right() + 1 - 400, screen.top(), 400, 1080);
    window.show();
    return QApplication::exec();
}
