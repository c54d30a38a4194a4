#pragma once

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;
class HistorySectionHeading;

// A titled block: a section heading over its content. In the filters column the heading
// is padded 4 px and sits 6 px above the content; in the detail column it is flush and 7 px
// above.
class HistorySection : public QWidget {
    Q_OBJECT
public:
    enum class Placement { sidebar, detail };

    HistorySection(const QString &title, Placement placement, const ThemeManager &manager,
                   QWidget *parent = nullptr);

    HistorySectionHeading *heading() const { return m_heading; }
    // Where the content goes.
    QVBoxLayout *contentLayout() const { return m_content; }

private:
    HistorySectionHeading *m_heading;
    QVBoxLayout *m_content;
};

} // namespace qm
