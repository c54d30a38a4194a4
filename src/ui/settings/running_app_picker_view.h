#pragma once

// The running-app picker of the General page's "Terminal Apps" card: a small popup
// titled "Running Apps" listing the running regular applications that are not listed
// yet (ours left out), each row with its icon, name and id under a hover pill. A click
// adds the row's id and closes the popup; so does a click outside it, adding nothing.
// The list is read once, when the popup is made.

#include "ui/settings/terminal_app_presentation.h"

#include <QtWidgets/QFrame>
#include <functional>

namespace qm {

class ApplicationWorkspace;

class RunningAppPickerView : public QFrame {
    Q_OBJECT
public:
    RunningAppPickerView(const QSet<QString> &selectedBundleIDs, ApplicationWorkspace *workspace,
                         std::function<void(const QString &bundleID)> onAdd, QWidget *parent = nullptr);

    const QList<RunningAppEntry> &runningApps() const { return m_entries; }
    // Places the popup below `anchor` (above it when there is no room) and shows it.
    void popUp(QWidget *anchor);

signals:
    void dismissed();

protected:
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeRow(const RunningAppEntry &entry, ApplicationWorkspace *workspace);

    QList<RunningAppEntry> m_entries;
    std::function<void(const QString &)> m_onAdd;
};

} // namespace qm
