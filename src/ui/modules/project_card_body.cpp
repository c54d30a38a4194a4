/*
 * Holds two alternative parts in one column, the line for no project and the content, and switches
 * between them. A subclass fills the content through stack() and calls showsProject() whenever the
 * project may have changed, using the result to decide whether there is anything to fill in. The
 * constructor hides neither part, so the first call has to come before the body is shown.
 */
#include "ui/modules/project_card_body.h"

#include "store/sidebar_store.h"
#include "ui/kit/sidebar_empty_text.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/wrapped_label.h"
#include "ui/sidebar/sidebar_root_state.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

ProjectCardBody::ProjectCardBody(SidebarRootState &root, const QString &objectName, QWidget *parent)
    : QWidget(parent), m_root(root)
{
    setObjectName(objectName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_noProject = new QLabel(QStringLiteral("No active project context."), this);
    m_noProject->setObjectName(QStringLiteral("noProjectContext"));
    setSidebarFont(m_noProject, sidebarEmptyTextFont(), root.theme());
    setSidebarTextColor(m_noProject, ThemeColor{ThemeColorRole::text3, 1}, root.theme());
    layout->addWidget(m_noProject);

    m_content = new QWidget(this);
    // Laying the parts out in one container lets showsProject() hide them all at once.
    m_stack = new QVBoxLayout(m_content);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(8);
    layout->addWidget(m_content);
}

bool ProjectCardBody::showsProject()
{
    // Only the presence of a path counts; its text is not looked at.
    const bool hasProject = m_root.store().currentProjectPath().has_value();
    m_noProject->setVisible(!hasProject);
    m_content->setVisible(hasProject);
    return hasProject;
}

// The hint becomes a child of the content but is not in its layout yet: the caller adds it to
// stack() where it belongs.
QLabel *ProjectCardBody::makeHint(const QString &text, const QString &objectName)
{
    auto *hint = new WrappedLabel(text, m_content);
    hint->setObjectName(objectName);
    hint->setWordWrap(true);
    setSidebarFont(hint, SidebarFontStyle::display(10), m_root.theme());
    setSidebarTextColor(hint, ThemeColor{ThemeColorRole::text3, 1}, m_root.theme());
    return hint;
}

} // namespace qm
