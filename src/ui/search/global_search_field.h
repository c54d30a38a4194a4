#pragma once

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLineEdit;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

// The search pane's field: one plain line with its prompt on the rounded input fill.
class GlobalSearchField : public QWidget {
    Q_OBJECT
public:
    static constexpr int paddingH = 8;
    static constexpr int paddingV = 6;

    explicit GlobalSearchField(const ThemeManager &theme, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    // Font and colours again from the theme in force.
    void restyle();

signals:
    // Every change of the text, whoever made it.
    void textChanged(const QString &text);
    // Return.
    void submitted();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeManager &m_theme;
    QLineEdit *m_edit;
};

} // namespace qm
