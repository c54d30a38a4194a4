#pragma once

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QPushButton;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

// Under a capped timeline: the model's line saying so and, while more spans exist than
// are loaded, "Load More", on a card.
class HistoryResultLimitFooter : public QWidget {
    Q_OBJECT
public:
    explicit HistoryResultLimitFooter(const ThemeManager &manager, QWidget *parent = nullptr);

    void setContent(const QString &line, bool showsLoadMore);
    QLabel *lineLabel() const { return m_line; }
    QPushButton *loadMoreButton() const { return m_loadMore; }
    // Restyles from the theme in force.
    void refresh();

signals:
    void loadMoreClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeManager &m_manager;
    QLabel *m_line;
    QPushButton *m_loadMore;
};

} // namespace qm
