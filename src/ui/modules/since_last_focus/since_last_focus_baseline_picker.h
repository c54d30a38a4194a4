#pragma once

// The baseline picker at the top of the Since Last Focus card: a pill that reads
// "Since last focus at 9:05 AM" (or "Since focus at …" for a chosen earlier focus) and
// opens a menu of the automatic baseline and every recent focus, the one shown
// checked. Choosing reports the span (none: automatic); the card does the rest.

#include "ui/modules/since_last_focus/since_last_focus_model.h"

#include <QtWidgets/QToolButton>

QT_BEGIN_NAMESPACE
class QActionGroup;
class QMenu;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

class SinceLastFocusBaselinePicker : public QToolButton {
    Q_OBJECT
public:
    explicit SinceLastFocusBaselinePicker(const ThemeManager &manager, QWidget *parent = nullptr);

    // The label's two parts ("Since last focus at", "9:05 AM") and the menu's items.
    void setContent(const QString &prefix, const QString &time, const QList<SinceLastFocus::BaselineMenuItem> &items);
    const QString &prefix() const { return m_prefix; }
    const QString &time() const { return m_time; }
    const QList<SinceLastFocus::BaselineMenuItem> &items() const { return m_items; }
    QMenu *baselineMenu() const { return m_menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void baselineChosen(const std::optional<QString> &spanID);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuildMenu();
    void applyChecks();
    QFont prefixFont() const;
    QFont timeFont() const;

    const ThemeManager &m_manager;
    QString m_prefix;
    QString m_time;
    QList<SinceLastFocus::BaselineMenuItem> m_items;
    QMenu *m_menu;
    QActionGroup *m_group = nullptr;
};

} // namespace qm
