#pragma once

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace qm {

class GlobalSearchBackButton;
class GlobalSearchField;
class ThemeManager;

// The top of the search pane on the panel's own background: "Back" and the title
// "Search" on one row, the search field under them.
class GlobalSearchPaneHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int paddingH = 14;
    static constexpr int paddingV = 10;
    static constexpr int spacing = 8;

    explicit GlobalSearchPaneHeader(const ThemeManager &theme, QWidget *parent = nullptr);

    GlobalSearchBackButton *backButton() const { return m_back; }
    QLabel *title() const { return m_title; }
    GlobalSearchField *field() const { return m_field; }
    // Fonts and colours again from the theme in force.
    void restyle();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeManager &m_theme;
    GlobalSearchBackButton *m_back;
    QLabel *m_title;
    GlobalSearchField *m_field;
};

} // namespace qm
