#pragma once

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QButtonGroup;
class QToolButton;
QT_END_NAMESPACE

namespace qm {

// A two-segment picker ("Diff" | "Preview", "Rendered" | "Raw") of exclusive checkable
// buttons; `second` is true while the second segment is picked.
class ViewerSegmentedPicker : public QWidget {
    Q_OBJECT
public:
    ViewerSegmentedPicker(const QString &first, const QString &second, int width, QWidget *parent = nullptr);

    bool second() const { return m_secondSelected; }
    void setSecond(bool second);
    QToolButton *button(int index) const { return m_buttons[index]; }

signals:
    void picked(bool second);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyTheme();

    QToolButton *m_buttons[2];
    bool m_secondSelected = false;
};

} // namespace qm
