/*
 * Shows a clickable heading with a count and, while it is open, the content under it. The
 * collapsed state lives in the shared root state under the subheading's key, not in this widget: a
 * click toggles it there, and the observed change leads back to refresh(). That builds the content
 * on opening and discards it on collapsing, so closed sections cost no widgets.
 */
#include "ui/sidebar/collapsible_subheading.h"

#include "ui/kit/disclosure_chevron.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/unpainted_button.h"
#include "ui/kit/view_observation.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace qm {

// "Files" with a count of 3 gives "Files (3)".
QString subheadingTitle(const QString &title, qint64 count)
{
    return title + QStringLiteral(" (") + QString::number(count) + u')';
}

CollapsibleSubheading::CollapsibleSubheading(SidebarRootState &root, const QString &title, const QString &key,
                                             qint64 count, ContentBuilder content, QWidget *parent)
    : QWidget(parent), m_root(root), m_title(title), m_key(key), m_count(count), m_builder(std::move(content))
{
    setObjectName(QStringLiteral("subheading:") + key);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_button = new UnpaintedButton(this);
    m_button->setObjectName(QStringLiteral("subheadingToggle"));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setMinimumHeight(18);
    auto *row = new QHBoxLayout(m_button);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(5);
    m_chevron = new DisclosureChevron(root.theme(), 7, ThemeColor{ThemeColorRole::text3, 0.75}, m_button);
    m_label = new SingleLineLabel(m_button);
    // The label covers most of the button, so it lets the mouse through for clicks on the text to
    // reach the button.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSidebarTextColor(m_label, ThemeColor{ThemeColorRole::text2, 1}, root.theme());
    row->addWidget(m_chevron);
    row->addWidget(m_label, 1);
    m_layout->addWidget(m_button);
    connect(m_button, &QAbstractButton::clicked, this, [this] { m_root.toggleSubheading(m_key); });

    auto *observation = new ViewObservation(this, [this] { refresh(); });
    observation->fields(&root, &SidebarRootState::changed, SidebarRootFields{SidebarRootField::CollapsedSubheadings})
        .theme(root.theme());
    observation->refreshNow();
}

double CollapsibleSubheading::labelFontSize() const
{
    // A header size of 13 gives 11.5; a size of 10 would give 8.5 and is held at 9.
    return std::max(m_root.theme().settings().moduleHeaderFontSize - 1.5, 9.0);
}

bool CollapsibleSubheading::isCollapsed() const
{
    return m_root.isSubheadingCollapsed(m_key);
}

void CollapsibleSubheading::setCount(qint64 count)
{
    // Kept as well as shown, because refresh() sets the label again from it.
    m_count = count;
    m_label->setText(subheadingTitle(m_title, m_count));
    m_button->setAccessibleName(m_label->text());
}

void CollapsibleSubheading::refresh()
{
    setCount(m_count);
    setSidebarFont(m_label, SidebarFontStyle::fixed(labelFontSize(), QFont::Medium), m_root.theme());
    const bool collapsed = isCollapsed();
    m_chevron->setOpen(!collapsed);
    if (collapsed && m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        // Deferred deletion, so content whose own event handler led to the collapse is not
        // destroyed while that handler still runs. Clearing the pointer below makes the next
        // opening build new content, so state held just in the old widgets is lost.
        m_content->deleteLater();
        m_content = nullptr;
    } else if (!collapsed && !m_content && m_builder) {
        m_content = m_builder();
        if (m_content) {
            m_content->setParent(this);
            m_layout->addWidget(m_content);
            // setParent() leaves a widget hidden, so it has to be shown explicitly.
            m_content->show();
        }
    }
}

} // namespace qm
