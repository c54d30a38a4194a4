#pragma once

#include <QtCore/QHash>

namespace qm {

// What a text's layout worked out for each width it was asked at: a window's layouts ask
// the same widths again on every pass, and working it out shapes the whole text. A window
// resized by hand passes through many widths; only the recent ones return, so the cache
// starts over once it holds `capacity` of them. Its owner empties it when the text or the
// font changes.
template <typename T>
class WidthKeyedCache {
public:
    template <typename Compute>
    T value(int width, Compute compute)
    {
        if (const auto known = m_values.constFind(width); known != m_values.cend())
            return *known;
        if (m_values.size() >= capacity)
            m_values.clear();
        return *m_values.insert(width, compute());
    }

    void clear() { m_values.clear(); }

private:
    static constexpr qsizetype capacity = 16;

    QHash<int, T> m_values;
};

} // namespace qm
