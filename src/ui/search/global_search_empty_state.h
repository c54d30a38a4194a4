#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

// What the search pane shows while the query is blank: a heading, what the search
// covers, and five hints, each after its symbol; at the top of the space it has.
class GlobalSearchEmptyState : public QWidget {
    Q_OBJECT
public:
    static constexpr int padding = 14;
    static constexpr int spacing = 12;
    static constexpr int hintSpacing = 8;
    static constexpr int symbolWidth = 14;

    explicit GlobalSearchEmptyState(const ThemeManager &theme, QWidget *parent = nullptr);

    // Fonts, colours and symbols again from the theme in force.
    void restyle();

private:
    struct Hint {
        QLabel *symbol;
        QLabel *text;
        QString symbolName;
    };

    const ThemeManager &m_theme;
    QLabel *m_heading;
    QLabel *m_description;
    QList<Hint> m_hints;
};

} // namespace qm
