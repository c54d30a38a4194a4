#pragma once

// ModuleFontSizeControls: the capsule that changes one module's (or subsection's) text
// size: "A-", a badge with the offset when it is not 0 ("+2", "-3"), "A+". The offset
// is the store's for the storage id; the buttons step it by 1 within −7 to 4 and are
// disabled (and faint) at the limits. Fixed fonts: the capsule keeps its size when the
// text it changes grows.

#include "ui/kit/sidebar_section.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <optional>

QT_BEGIN_NAMESPACE
class QPushButton;
QT_END_NAMESPACE

namespace qm {

class SingleLineLabel;
class SidebarRootState;

// The badge of an offset: none for 0, "+1", "-1".
std::optional<QString> moduleFontOffsetBadge(qint64 offset);
bool canDecreaseModuleFontOffset(qint64 offset);
bool canIncreaseModuleFontOffset(qint64 offset);

class ModuleFontSizeControls : public QWidget {
    Q_OBJECT
public:
    ModuleFontSizeControls(SidebarRootState &root, const QString &storageID, const QString &smallerHelp,
                           const QString &largerHelp, QWidget *parent = nullptr);

    const QString &storageID() const { return m_storageID; }
    QPushButton *smallerButton() const { return m_smaller; }
    QPushButton *largerButton() const { return m_larger; }
    SingleLineLabel *badge() const { return m_badge; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void step(qint64 delta);

    SidebarRootState &m_root;
    const QString m_storageID;
    QPushButton *m_smaller;
    SingleLineLabel *m_badge;
    QPushButton *m_larger;
};

} // namespace qm
