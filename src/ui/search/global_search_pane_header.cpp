/*
 * Builds a fixed layout once, back button and title above the search field, and leaves all that
 * depends on the theme to restyle(). The constructor ends with that call, and a later theme change
 * needs it again. The background is painted here, beneath the child widgets.
 */
#include "ui/search/global_search_pane_header.h"

#include "ui/search/global_search_back_button.h"
#include "ui/search/global_search_field.h"
#include "ui/search/global_search_pane_model.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

GlobalSearchPaneHeader::GlobalSearchPaneHeader(const ThemeManager &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme), m_back(new GlobalSearchBackButton(theme, this)),
      m_title(new QLabel(GlobalSearchPaneText::title, this)), m_field(new GlobalSearchField(theme, this))
{
    setObjectName(QStringLiteral("header"));
    setAccessibleName(GlobalSearchPaneText::title);
    m_title->setObjectName(QStringLiteral("searchTitle"));
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(spacing);
    top->addWidget(m_back);
    // The stretch takes the spare width, so the button stays at the left edge and the title at the
    // right.
    top->addStretch(1);
    top->addWidget(m_title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(paddingH, paddingV, paddingH, paddingV);
    layout->setSpacing(spacing);
    layout->addLayout(top);
    layout->addWidget(m_field);
    restyle();
}

void GlobalSearchPaneHeader::restyle()
{
    m_title->setFont(Theme::displayFont(11, QFont::DemiBold, std::nullopt, m_theme));
    // Starting from the label's own palette changes the text colour and keeps its other roles.
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, m_theme.current().text2);
    m_title->setPalette(palette);
    m_back->restyle();
    m_field->restyle();
    // paintEvent() reads the theme as it paints, so the background needs a repaint too.
    update();
}

void GlobalSearchPaneHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Theme::sidebarUnifiedBackground(painter, QRectF(rect()), m_theme);
}

} // namespace qm
