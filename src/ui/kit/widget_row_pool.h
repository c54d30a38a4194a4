#pragma once

// WidgetRowPool: the rows of a list that a view updates in place. `resize(n)` makes
// rows until there are n (added to the layout in order, or placed by `place`), shows
// the first n and hides the rest, so a refresh that only changes texts builds nothing.

#include <QtCore/QList>
#include <QtWidgets/QWidget>
#include <functional>

namespace qm {

template <typename Row>
class WidgetRowPool {
public:
    using Make = std::function<Row *(qsizetype index)>;
    // Puts a new row into the view (a box layout's addWidget, a grid cell).
    using Place = std::function<void(Row *row, qsizetype index)>;

    WidgetRowPool(Make make, Place place) : m_make(std::move(make)), m_place(std::move(place)) {}

    // The first `count` rows, shown.
    const QList<Row *> &resize(qsizetype count)
    {
        while (m_rows.size() < count) {
            Row *row = m_make(m_rows.size());
            m_place(row, m_rows.size());
            m_rows.append(row);
        }
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            m_rows[i]->setVisible(i < count);
        m_shown = m_rows.first(count);
        return m_shown;
    }

    // The rows shown now.
    const QList<Row *> &shown() const { return m_shown; }

private:
    Make m_make;
    Place m_place;
    QList<Row *> m_rows;
    QList<Row *> m_shown;
};

} // namespace qm
