/*
 * Puts a module's text size capsule and a "Done" button in one row. The capsule reads and writes
 * its offset by itself, so the code here only decides whether "Done" is visible, from the root
 * state's moduleScopedEditModule. A click on "Done" clears that field, and the resulting change
 * signal leads back to refresh(), which hides the button.
 */
#include "ui/sidebar/scoped_module_font_size_controls.h"

#include "ui/kit/sidebar_button_style.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/view_observation.h"
#include "ui/sidebar/module_font_size_controls.h"
#include "ui/sidebar/sidebar_root_state.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

namespace qm {

QPushButton *makeScopedModuleDoneButton(SidebarRootState &root, QWidget *parent)
{
    auto *done = new QPushButton(QStringLiteral("Done"), parent);
    done->setObjectName(QStringLiteral("scopedModuleDoneButton"));
    done->setToolTip(QStringLiteral("Finish editing this module"));
    done->setAccessibleName(QStringLiteral("Done"));
    done->setFlat(true);
    SidebarButtonStyle::apply(done);
    setSidebarFont(done, SidebarFontStyle::display(8, QFont::DemiBold), root.theme());
    setSidebarTextColor(done, ThemeColor{ThemeColorRole::green, 1}, root.theme());
    // The root state is the connection's context object, so the connection ends with whichever of
    // the button and the root goes first, and the captured reference is not used after the root is
    // gone.
    QObject::connect(done, &QPushButton::clicked, &root,
                     [&root] { root.set<SidebarRootField::ModuleScopedEditModule>(std::nullopt); });
    return done;
}

ScopedModuleFontSizeControls::ScopedModuleFontSizeControls(SidebarRootState &root, SidebarModuleID module,
                                                           QWidget *parent)
    : QWidget(parent), m_root(root), m_module(module)
{
    setObjectName(QStringLiteral("scopedModuleFontSizeControls"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The module's raw value serves as the storage id, so the capsule edits the offset stored
    // under that value.
    m_capsule = new ModuleFontSizeControls(root, rawValue(module), QStringLiteral("Smaller text in this module"),
                                           QStringLiteral("Larger text in this module"), this);
    m_done = makeScopedModuleDoneButton(root, this);
    layout->addWidget(m_capsule);
    layout->addWidget(m_done);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto *observation = new ViewObservation(this, [this] { refresh(); });
    observation->fields(&root, &SidebarRootState::changed, SidebarRootFields{SidebarRootField::ModuleScopedEditModule});
    observation->refreshNow();
}

void ScopedModuleFontSizeControls::refresh()
{
    // False both when no module is in its own edit mode and when another one is.
    m_done->setVisible(m_root.values().moduleScopedEditModule == m_module);
    // Showing or hiding "Done" changes the size hint, so the resize has to come after
    // setVisible().
    adjustSize();
}

} // namespace qm
