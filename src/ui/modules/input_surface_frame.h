#pragma once

// InputSurfaceFrame: the rounded field surface of the writable cards, behind the
// staging editor and each staged item's text: a rounded rectangle (radius 6) in the
// theme's input background, edged inside by a 0.5 line of its border colour, with its
// content padded (6 on every side unless told otherwise).

#include <QtCore/QMargins>
#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLineEdit;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

class InputSurfaceFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr double padding = 6;
    static constexpr double cornerRadius = 6;

    // `inset` pads the content: 6 on every side by default (a one-line field takes less).
    InputSurfaceFrame(QWidget *content, const ThemeManager &manager, QMargins inset = QMargins(6, 6, 6, 6),
                      QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeManager &m_manager;
    QWidget *m_content;
};

// Gives a text field or editor the theme's text colours on a see-through background
// (the surface behind it shows), again whenever the theme changes.
void applyCardTextInputColors(QWidget *input, const ThemeManager &manager);

// A one-line text field in mono 10 with its placeholder, on the rounded surface; the
// surface is the field's parent (put the parent in a layout).
QLineEdit *makeCardTextField(const QString &placeholder, const QString &objectName, const ThemeManager &manager,
                             QWidget *parent);

} // namespace qm
