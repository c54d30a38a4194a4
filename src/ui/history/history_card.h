#pragma once

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

// A full-width card of the detail column: the theme's card fill in a rectangle rounded by
// 10 px, its content in a column padded 10 px on every edge.
class HistoryCard : public QWidget {
    Q_OBJECT
public:
    HistoryCard(int lineSpacing, const ThemeManager &manager, QWidget *parent = nullptr);

    QVBoxLayout *contentLayout() const { return m_layout; }

    static constexpr double cornerRadius = 10;
    static constexpr int padding = 10;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_layout;
    const ThemeManager &m_manager;
};

} // namespace qm
