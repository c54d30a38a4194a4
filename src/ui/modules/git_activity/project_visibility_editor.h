#pragma once

// The project visibility editor: a window-modal dialog over the panel that lists the
// Git Activity card's projects under "Visible" and "Hidden", each with an eye button
// that moves it to the other section through the store. "Done" (and Escape) closes it.
// The panel asks for it through its `isProjectVisibilityEditorPresented` state; the
// presenter (one per panel) opens and closes the dialog as that state says.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

QT_BEGIN_NAMESPACE
class QAbstractButton;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class SidebarRootState;

// Hides a shown project, or shows a hidden one; hiding also collapses its row.
void toggleGlobalProjectVisibility(SidebarRootState &root, const QString &projectPath);

class ProjectVisibilityEditor : public QDialog {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 440;
    static constexpr int minimumHeight = 340;

    explicit ProjectVisibilityEditor(SidebarRootState &root, QWidget *parent = nullptr);

    QAbstractButton *doneButton() const { return m_done; }
    // The eye buttons, section by section, in order.
    QList<QAbstractButton *> eyeButtons() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    QWidget *section(const QString &title, bool hidden);

    SidebarRootState &m_root;
    QVBoxLayout *m_sections;
    QAbstractButton *m_done;
    QWidget *m_visible = nullptr;
    QWidget *m_hidden = nullptr;
};

class ProjectVisibilityEditorPresenter : public QObject {
    Q_OBJECT
public:
    // The panel's presenter, made on first use; the dialog opens over `anchor`'s window.
    static ProjectVisibilityEditorPresenter &ensure(SidebarRootState &root, QWidget *anchor);

    ProjectVisibilityEditor *editor() const { return m_editor; }

private:
    explicit ProjectVisibilityEditorPresenter(SidebarRootState &root);
    void follow();

    SidebarRootState &m_root;
    QPointer<QWidget> m_anchor;
    QPointer<ProjectVisibilityEditor> m_editor;
};

} // namespace qm
