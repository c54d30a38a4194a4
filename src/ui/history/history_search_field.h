#pragma once

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QLineEdit;
class QToolButton;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

// The timeline's search field: a magnifying glass, a plain text field and, while it
// holds any text (a lone space too), a clear button, on a rounded input fill.
class HistorySearchField : public QWidget {
    Q_OBJECT
public:
    static inline const QString placeholder = QStringLiteral("Search projects, files, commits, tools");

    explicit HistorySearchField(const ThemeManager &manager, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *clearButton() const { return m_clear; }
    // Shows the model's text (leaving the field alone when it already shows it).
    void setText(const QString &text);
    // Restyles from the theme in force.
    void refresh();

signals:
    // Every edit, with the whole new text; the clear button edits to "".
    void textEdited(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeManager &m_manager;
    QLabel *m_symbol;
    QLineEdit *m_edit;
    QToolButton *m_clear;
};

} // namespace qm
