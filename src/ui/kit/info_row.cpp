/*
 * Shows a title in a fixed column and a value that takes the remaining width. m_value holds the
 * full text; the label holds either that or a version cut to the line limit, so each cut starts
 * from m_value and not from what is shown. With a limit set, the cut is made again when the value,
 * the width or the sidebar's text size changes.
 */
#include "ui/kit/info_row.h"

#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/text_fitting.h"
#include "ui/kit/wrapped_label.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace qm {

InfoRow::InfoRow(const QString &title, const QString &value, std::optional<int> lineLimit, QWidget *parent)
    : InfoRow(title, value, lineLimit, ThemeManager::shared(), parent)
{
}

InfoRow::InfoRow(const QString &title, const QString &value, std::optional<int> lineLimit,
                 const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_value(value), m_lineLimit(lineLimit)
{
    setObjectName(QStringLiteral("infoRow"));
    setAccessibleName(title);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("infoRowTitle"));
    m_title->setFixedWidth(titleWidth);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSidebarFont(m_title, SidebarFontStyle::display(10, QFont::Medium), manager);
    setSidebarTextColor(m_title, ThemeColor{ThemeColorRole::text3, 1}, manager);
    m_valueLabel = new WrappedLabel(this);
    m_valueLabel->setObjectName(QStringLiteral("infoRowValue"));
    m_valueLabel->setWordWrap(true);
    m_valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_valueLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_valueLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The accessible name carries the whole value, even when the shown text is cut.
    m_valueLabel->setAccessibleName(value);
    setSidebarFont(m_valueLabel, SidebarFontStyle::mono(11), manager);
    setSidebarTextColor(m_valueLabel, ThemeColor{ThemeColorRole::text1, 0.85}, manager);
    // Both texts start at the top, so the title stays level with the first line of a value that
    // wraps.
    layout->addWidget(m_title, 0, Qt::AlignTop);
    layout->addWidget(m_valueLabel, 1);
    updateShownValue();
}

void InfoRow::setValue(const QString &value)
{
    if (value == m_value)
        return;
    m_value = value;
    m_valueLabel->setAccessibleName(value);
    updateShownValue();
}

void InfoRow::updateShownValue()
{
    // Without a limit the label wraps by itself; without a width there is nothing to measure
    // against, so the full text stands until a resize.
    if (!m_lineLimit || m_valueLabel->width() <= 0) {
        m_valueLabel->setText(m_value);
        return;
    }
    m_valueLabel->setText(elidedToLines(m_value, m_valueLabel->font(), m_valueLabel->width(), *m_lineLimit));
}

void InfoRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only a cut text has to be worked out again for a new width; plain word wrap follows it
    // unaided.
    if (m_lineLimit)
        updateShownValue();
}

bool InfoRow::event(QEvent *event)
{
    // A new text size changes where the value's lines break.
    if (m_lineLimit && event->type() == SidebarEnvironment::changeEventType())
        updateShownValue();
    return QWidget::event(event);
}

} // namespace qm
