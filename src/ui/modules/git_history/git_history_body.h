#pragma once

// The body of the Git History card: "No git history for the focused project." without
// lines, else the resizable list of day headers and commit rows. Rows that keep their
// kind are updated in place when the history changes; the row under the pointer shows
// its hover fill.

#include "base/date.h"
#include "ui/modules/git_history/git_history_model.h"

#include <QtWidgets/QWidget>

#include <functional>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class CommitHoverController;
class GitHistoryCommitRow;
class ResizableSidebarModuleContent;
class SidebarRootState;

class GitHistoryBody : public QWidget {
    Q_OBJECT
public:
    static constexpr double defaultHeight = 208;
    static constexpr double minHeight = 120;
    static constexpr double maxHeight = 520;

    // `now` tells the current year (the real clock when empty).
    GitHistoryBody(SidebarRootState &root, const QString &heightKey, CommitHoverController &hover,
                   std::function<Date()> now = {}, QWidget *parent = nullptr);

    // The row of line `index`, when it is drawn.
    GitHistoryCommitRow *row(qint64 index) const;
    const GitHistoryModel &model() const { return m_model; }

signals:
    // The rows were laid out anew.
    void rowsChanged();

private:
    void refresh();
    void refreshHover();
    QWidget *makeItem(const GitHistoryItem &item);
    void updateItem(QWidget *widget, const GitHistoryItem &item);

    SidebarRootState &m_root;
    CommitHoverController &m_hover;
    std::function<Date()> m_now;
    GitHistoryModel m_model;
    QLabel *m_empty;
    ResizableSidebarModuleContent *m_list;
    QVBoxLayout *m_itemsLayout;
    QList<QWidget *> m_items;
};

} // namespace qm
