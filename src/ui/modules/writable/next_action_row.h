#pragma once

// NextActionRow: one next action: the done toggle (a green check when done, else an
// empty circle), the title (wrapped; grey and struck through when done) over how long
// ago it changed, and "Delete". The row only reports clicks; the body changes the
// store.

#include "models/project_checklist_models.h"

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace qm {

class CardTextButton;
class SidebarSymbolButton;
class ThemeManager;

class NextActionRow : public QWidget {
    Q_OBJECT
public:
    explicit NextActionRow(const ThemeManager &manager, QWidget *parent = nullptr);

    // The item and its relative time ("5 min. ago").
    void setItem(const ProjectChecklistItem &item, const QString &timeText);
    const ProjectChecklistItem &item() const { return m_item; }

    SidebarSymbolButton *toggleButton() const { return m_toggle; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *timeLabel() const { return m_time; }
    CardTextButton *deleteButton() const { return m_delete; }
    // "checkmark.circle.fill" or "circle".
    QString symbolName() const;

signals:
    void toggleClicked(const QUuid &id);
    void deleteClicked(const QUuid &id);

private:
    void applyItemStyle();

    const ThemeManager &m_manager;
    ProjectChecklistItem m_item;
    SidebarSymbolButton *m_toggle;
    QLabel *m_title;
    QLabel *m_time;
    CardTextButton *m_delete;
};

} // namespace qm
