#pragma once

// ThemeChangeToast: the short-lived note that confirms a theme change from the toolbar
// ("Theme Changed To: Dracula"), lying over the panel near its top: at the trailing
// side on the right edge, the leading side elsewhere, 34 below the top and 10 in from
// the side. It shows while the panel's theme message is set and lets clicks through.
// One line of the fixed display font at 10 semibold in the primary text colour, padded
// 9 by 5, on a capsule of the thin material with a faint strong-border edge and a soft
// shadow.

#include <QtWidgets/QWidget>

namespace qm {

class SidebarRootState;

class ThemeChangeToast : public QWidget {
    Q_OBJECT
public:
    explicit ThemeChangeToast(SidebarRootState &root, QWidget *host);

    const QString &message() const { return m_message; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void place();

    SidebarRootState &m_root;
    QWidget *m_host;
    QString m_message;
};

} // namespace qm
