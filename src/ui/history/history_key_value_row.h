#pragma once

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

// One fact of the detail column: a small title over a selectable value that wraps; a
// monospaced value uses the git-metadata font.
class HistoryDetailKeyValueRow : public QWidget {
    Q_OBJECT
public:
    HistoryDetailKeyValueRow(const QString &title, const QString &value, bool monospaced,
                                const ThemeManager &manager, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QLabel *valueLabel() const { return m_value; }

private:
    QLabel *m_title;
    QLabel *m_value;
};

} // namespace qm
