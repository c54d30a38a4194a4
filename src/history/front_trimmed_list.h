#pragma once

#include <QtCore/QList>
#include <deque>

namespace qm {

// A list that grows at the end and shrinks at the front in constant time without
// moving its elements. At its cap the focus history appends one span and drops the
// oldest on every focus change; a QList of 100,000 large spans would now and then
// move all of them to make room.
template <typename T>
class FrontTrimmedList {
public:
    qsizetype size() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }

    const T &operator[](qsizetype index) const { return m_items[size_t(index)]; }
    T &operator[](qsizetype index) { return m_items[size_t(index)]; }
    const T &first() const { return m_items.front(); }
    const T &last() const { return m_items.back(); }
    T &last() { return m_items.back(); }

    void append(T value) { m_items.push_back(std::move(value)); }
    void removeFirst(qsizetype count) { m_items.erase(m_items.begin(), m_items.begin() + count); }
    // In the middle these move the shorter side: cheap near either end.
    void insert(qsizetype index, T value) { m_items.insert(m_items.begin() + index, std::move(value)); }
    void remove(qsizetype index) { m_items.erase(m_items.begin() + index); }
    void clear() { m_items.clear(); }

    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }

    QList<T> toList() const { return QList<T>(m_items.cbegin(), m_items.cend()); }
    bool operator==(const FrontTrimmedList &) const = default;

private:
    std::deque<T> m_items;
};

} // namespace qm
