#pragma once

// InputFieldFrame: the rounded field the sidebar's text inputs sit in: the theme's input
// background with a 0.5 border in its border colour, corner radius 6, the input inset
// by the given margins. The input itself draws no frame or background.

#include <QtCore/QMargins>
#include <QtWidgets/QWidget>

namespace qm {

class ThemeManager;

class InputFieldFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 6;

    // Takes `input` over and strips its own frame and background.
    InputFieldFrame(QWidget *input, const QMargins &margins, const ThemeManager &manager, QWidget *parent = nullptr);

    QWidget *input() const { return m_input; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeManager &m_manager;
    QWidget *m_input;
};

} // namespace qm
