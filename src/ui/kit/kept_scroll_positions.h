#pragma once

// KeptScrollPositions: a scroll area that shows several contents in turn (the panel's
// tabs share one module scroller) keeps a position for each of them, so that coming
// back to a content finds it where the user left it and a content shown for the first
// time starts at the top.

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <optional>

QT_BEGIN_NAMESPACE
class QAbstractScrollArea;
QT_END_NAMESPACE

namespace qm {

class KeptScrollPositions : public QObject {
    Q_OBJECT
public:
    // `key` names the content the area shows now. Owned by the area.
    KeptScrollPositions(QAbstractScrollArea *area, const QString &key);

    // Keeps the position of the content shown until now and moves to `key`'s.
    void switchTo(const QString &key);
    const QString &key() const { return m_key; }

private:
    QPoint current() const;
    void moveToWanted();

    QAbstractScrollArea *m_area;
    QString m_key;
    QHash<QString, QPoint> m_positions;
    // The position being restored: the new content is laid out after the switch and
    // its cards may settle over several turns, so it is applied again whenever the
    // range changes, until something else scrolls.
    std::optional<QPoint> m_wanted;
    bool m_moving = false;
};

} // namespace qm
