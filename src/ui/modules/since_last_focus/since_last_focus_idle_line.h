#pragma once

// The line the Since Last Focus card shows instead of its hero panel when nothing
// happened: "No activity since last focus · 5 min. ago" on a pale rounded surface. The
// time is worked out when the line is set and moves on with the card's next refresh.

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

class SinceLastFocusIdleLine : public QWidget {
    Q_OBJECT
public:
    explicit SinceLastFocusIdleLine(const ThemeManager &manager, QWidget *parent = nullptr);

    // " · 5 min. ago" follows the sentence.
    void setAgo(const QString &ago);
    QLabel *sentenceLabel() const { return m_sentence; }
    QLabel *agoLabel() const { return m_ago; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeManager &m_manager;
    QLabel *m_sentence;
    QLabel *m_ago;
};

} // namespace qm
