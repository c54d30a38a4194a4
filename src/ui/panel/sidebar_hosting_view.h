#pragma once

// SidebarHostingView: the container of a panel's root view. Buttons anywhere inside
// it, also those added later, take no keyboard focus, so clicking one never pulls the
// focus out of the field being typed in and no focus frame is drawn on it; text
// fields keep taking the focus.

#include <QtWidgets/QWidget>

namespace qm {

class SidebarHostingView : public QWidget {
    Q_OBJECT
public:
    explicit SidebarHostingView(QWidget *parent = nullptr);

    void setRootView(QWidget *root);
    QWidget *rootView() const { return m_root; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchTree(QObject *object);

    QWidget *m_root = nullptr;
};

} // namespace qm
