#pragma once

// ScopedModuleFontSizeControls: what a card shows over its top-trailing corner while
// the module's text size is being edited: the module's capsule ("Smaller text in this
// module", "Larger text in this module") and, while the module is in its own edit mode,
// "Done" ("Finish editing this module"), which ends that mode.

#include "models/sidebar_module_id.h"

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QPushButton;
QT_END_NAMESPACE

namespace qm {

class ModuleFontSizeControls;
class SidebarRootState;

class ScopedModuleFontSizeControls : public QWidget {
    Q_OBJECT
public:
    ScopedModuleFontSizeControls(SidebarRootState &root, SidebarModuleID module, QWidget *parent = nullptr);

    ModuleFontSizeControls *capsule() const { return m_capsule; }
    QPushButton *doneButton() const { return m_done; }

private:
    void refresh();

    SidebarRootState &m_root;
    const SidebarModuleID m_module;
    ModuleFontSizeControls *m_capsule;
    QPushButton *m_done;
};

// A "Done" button in the module's text size that ends its own edit mode.
QPushButton *makeScopedModuleDoneButton(SidebarRootState &root, QWidget *parent);

} // namespace qm
