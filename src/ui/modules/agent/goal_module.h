#pragma once

// The Goal card: the goal the focused agent works on (goal_resolution.h) as a row that
// expands to its dates, usage and the project's latest activity, and below it up to four
// earlier goals, each expandable to its dates and usage. Without a current goal: a
// sentence and the project's latest goals. The subtitle names the goal's status and the
// card's tooltip describes the goal (kept current also while the card is collapsed).
// Rows stay expanded under their expansion id in the panel's `expandedGoalRows`.

#include "store/sidebar_store_field.h"
#include "ui/modules/agent/goal_module_model.h"
#include "ui/sidebar/sidebar_module_view.h"

#include <QtWidgets/QAbstractButton>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class SidebarStore;
class ThemeManager;

GoalResolutionInputs goalResolutionInputs(const SidebarStore &store);
GoalActivityInputs goalActivityInputs(const SidebarStore &store);
// The store fields the card's goals are resolved from.
SidebarStoreFields goalResolutionFields();

// A goal's two lines, pressed to expand or collapse it.
class GoalRowButton : public QAbstractButton {
    Q_OBJECT
public:
    GoalRowButton(const GoalRowModel &row, const ThemeManager &theme, QWidget *parent = nullptr);

    const GoalRowModel &row() const { return m_row; }
    QLabel *textLabel() const { return m_text; }
    // The second line's texts: badge, usage, time (those shown).
    QStringList secondLine() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GoalRowModel m_row;
    QLabel *m_text;
    QList<QLabel *> m_second;
};

class GoalBody : public QWidget {
    Q_OBJECT
public:
    GoalBody(SidebarRootState &root, QWidget *parent = nullptr);

    const GoalCardModel &model() const { return m_model; }
    QWidget *content() const { return m_content; }
    QList<GoalRowButton *> rowButtons() const;
    // Builds the content now when the model changed (the observation does so once per turn).
    void refresh();

protected:
    bool event(QEvent *event) override;

private:
    void rebuild();
    void fitMetadataTitles();
    QWidget *goalEntry(const GoalRowModel &row, bool includesActivity);
    QWidget *details(const GoalRowModel &row, bool includesActivity);
    QWidget *activityList();
    QWidget *historyList();

    SidebarRootState &m_root;
    GoalCardModel m_model;
    bool m_drawn = false;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
};

class GoalModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    explicit GoalModuleView(const SidebarModuleContext &context);

    QWidget *buildBody() override;

private:
    void refreshHeader();
};

} // namespace qm
