#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

namespace qm {

// The viewer window's search text, shared by the search field of whatever view is
// shown and the views that filter by it.
class ViewerSearchText : public QObject {
    Q_OBJECT
public:
    explicit ViewerSearchText(QString text = {}, QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);

signals:
    void changed(const QString &text);

private:
    QString m_text;
};

} // namespace qm
