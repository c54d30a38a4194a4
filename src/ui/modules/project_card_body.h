#pragma once

// ProjectCardBody: the body of a card whose content belongs to the focused project (the
// Agent Brief, Next Actions, Command Staging). While no project is in focus only the
// line "No active project context." shows; otherwise the content, a column of the
// card's parts 8 apart, which the card fills.

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class SidebarRootState;

class ProjectCardBody : public QWidget {
    Q_OBJECT
public:
    QLabel *noProjectLabel() const { return m_noProject; }
    QWidget *content() const { return m_content; }

protected:
    ProjectCardBody(SidebarRootState &root, const QString &objectName, QWidget *parent);

    QVBoxLayout *stack() const { return m_stack; }
    // Shows the line or the content, as the store's project says; whether there is one.
    bool showsProject();
    // A card's wrapping hint (an empty list's sentence): display 10 in the faint colour.
    QLabel *makeHint(const QString &text, const QString &objectName);

    SidebarRootState &m_root;

private:
    QLabel *m_noProject;
    QWidget *m_content;
    QVBoxLayout *m_stack;
};

} // namespace qm
