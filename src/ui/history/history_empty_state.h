#pragma once

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

// What a column shows with nothing to list: a symbol, a title and a message, centred
// in at most 320 px, padded 16 px at the sides and 40 px above and below.
class HistoryEmptyState : public QWidget {
    Q_OBJECT
public:
    HistoryEmptyState(const ThemeManager &manager, QWidget *parent = nullptr);

    void setContent(const QString &systemImage, const QString &title, const QString &message);
    // Restyles from the theme in force.
    void refresh();

    QString systemImage() const { return m_systemImage; }
    QString title() const;
    QString message() const;

private:
    const ThemeManager &m_manager;
    QString m_systemImage;
    QLabel *m_symbol;
    QLabel *m_title;
    QLabel *m_message;
};

} // namespace qm
