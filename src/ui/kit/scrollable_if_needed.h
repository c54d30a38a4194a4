#pragma once

// ScrollableIfNeeded: a list that starts scrolling only when it grows long: with more
// than `threshold` items the content sits in a scroll view at most `maxHeight` high
// (the sidebar's scroll chrome); otherwise it shows at its full height.

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QScrollArea;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class ScrollableIfNeeded : public QWidget {
    Q_OBJECT
public:
    // Takes `content` over.
    ScrollableIfNeeded(int itemCount, int threshold, double maxHeight, QWidget *content, QWidget *parent = nullptr);

    void setItemCount(int itemCount);
    bool scrolls() const { return m_scroller != nullptr; }
    QScrollArea *scroller() const { return m_scroller; }
    QWidget *content() const { return m_content; }

private:
    void arrange();

    int m_itemCount;
    const int m_threshold;
    const double m_maxHeight;
    QWidget *m_content;
    QVBoxLayout *m_layout;
    QScrollArea *m_scroller = nullptr;
};

} // namespace qm
