/*
 * Builds the two buttons and passes each click straight to the theme manager as a step of -1 or +1
 * for this panel's edge. It keeps no size and observes nothing, since neither button's look or
 * state depends on the current size.
 */
#include "ui/sidebar/sidebar_font_size_controls.h"

#include "ui/kit/sidebar_button_style.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

namespace qm {

namespace {

QPushButton *makeButton(const QString &title, const QString &help, const QString &name, SidebarRootState &root,
                        QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setToolTip(help);
    button->setAccessibleName(help);
    button->setFlat(true);
    // A lower bound for each button: with the spacing of 6 and the side margins of 2, the pair is
    // at least 22 + 6 + 22 + 4 = 54 wide.
    button->setMinimumSize(22, 22);
    SidebarButtonStyle::apply(button);
    setSidebarFont(button, SidebarFontStyle::fixed(9, QFont::DemiBold), root.theme());
    setSidebarTextColor(button, ThemeColor{ThemeColorRole::text2, 1}, root.theme());
    return button;
}

} // namespace

SidebarFontSizeControls::SidebarFontSizeControls(SidebarRootState &root, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fontSizeControls"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(6);
    m_smaller = makeButton(QStringLiteral("A-"), QStringLiteral("Smaller sidebar text"),
                           QStringLiteral("smallerSidebarText"), root, this);
    m_larger = makeButton(QStringLiteral("A+"), QStringLiteral("Larger sidebar text"),
                          QStringLiteral("largerSidebarText"), root, this);
    layout->addWidget(m_smaller);
    layout->addWidget(m_larger);
    // The edge is asked for at each click, not stored. The lambda holds the root by reference, so
    // the root has to outlive this widget; the connection itself ends with the widget.
    connect(m_smaller, &QPushButton::clicked, this, [&root] { root.theme().adjustSidebarFontSize(-1, root.edge()); });
    connect(m_larger, &QPushButton::clicked, this, [&root] { root.theme().adjustSidebarFontSize(+1, root.edge()); });
}

} // namespace qm
