// A stand-in for the Codex Desktop window, for the tests that read another
// application's window over AT-SPI: a wide window of class "codex" with the sidebar
// (a project heading and its chats), the header strip (chat title and project button)
// and the composer (a draft and its pop-up buttons). It prints "ready" once shown and
// runs until it is terminated.

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <cstdio>

namespace {

QLabel *label(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *widget = new QLabel(text, parent);
    widget->setGeometry(geometry);
    return widget;
}

QComboBox *popup(QWidget *parent, const QString &title, int x)
{
    auto *widget = new QComboBox(parent);
    widget->addItem(title);
    widget->setGeometry(x, 40, 130, 28);
    return widget;
}

} // namespace

int main(int argc, char **argv)
{
    // WM_CLASS ("codex", "codex").
    qputenv("RESOURCE_NAME", "codex");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("codex"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Codex"));
    window.setGeometry(0, 0, 1200, 760);

    auto *sidebar = new QWidget(&window);
    sidebar->setGeometry(0, 0, 240, 760);
    label(sidebar, QStringLiteral("myapp"), QRect(16, 90, 200, 20));
    label(sidebar, QStringLiteral("Fix login form"), QRect(28, 120, 200, 20));
    label(sidebar, QStringLiteral("2h"), QRect(200, 120, 30, 20));
    label(sidebar, QStringLiteral("Add tests"), QRect(28, 150, 200, 20));

    auto *header = new QWidget(&window);
    header->setGeometry(300, 0, 900, 50);
    label(header, QStringLiteral("Fix login form"), QRect(20, 10, 160, 24));
    auto *project = new QPushButton(QStringLiteral("myapp"), header);
    project->setGeometry(190, 8, 90, 28);

    auto *composer = new QWidget(&window);
    composer->setGeometry(300, 600, 880, 150);
    auto *draft = new QPlainTextEdit(composer);
    draft->setPlainText(QStringLiteral("Please add a test for the empty password"));
    draft->setGeometry(10, 0, 860, 36);
    auto *controls = new QWidget(composer);
    controls->setGeometry(10, 40, 860, 80);
    popup(controls, QStringLiteral("gpt-5-codex"), 0);
    popup(controls, QStringLiteral("High"), 140);
    popup(controls, QStringLiteral("Full access"), 280);
    popup(controls, QStringLiteral("Work locally"), 420);
    popup(controls, QStringLiteral("feature/login"), 560);

    window.show();
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return application.exec();
}
