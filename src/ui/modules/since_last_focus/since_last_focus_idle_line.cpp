/*
 * Draws one row made of a fixed sentence and a time suffix on a translucent rounded panel. The
 * constructor builds both labels and ties them to the theme; the suffix stays empty until setAgo
 * is called, which also renews the accessible name. Painting reads the current theme each time, so
 * a theme change needs only a repaint.
 */
#include "ui/modules/since_last_focus/since_last_focus_idle_line.h"

#include "ui/kit/sidebar_empty_text.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/modules/since_last_focus/since_last_focus_model.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace qm {

SinceLastFocusIdleLine::SinceLastFocusIdleLine(const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager), m_sentence(new QLabel(SinceLastFocus::idleText, this)),
      m_ago(new QLabel(this))
{
    setObjectName(QStringLiteral("sinceLastFocusIdleLine"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 9, 10, 9);
    row->setSpacing(0);
    m_sentence->setObjectName(QStringLiteral("sinceLastFocusIdleText"));
    setSidebarFont(m_sentence, sidebarEmptyTextFont(), manager);
    setSidebarTextColor(m_sentence, ThemeColor{ThemeColorRole::text3, 1}, manager);
    row->addWidget(m_sentence);
    m_ago->setObjectName(QStringLiteral("sinceLastFocusIdleAgo"));
    setSidebarFont(m_ago, SidebarFontStyle::mono(10), manager);
    setSidebarTextColor(m_ago, ThemeColor{ThemeColorRole::text2, 1}, manager);
    row->addWidget(m_ago);
    // Takes up the spare width, so the suffix stays right behind the sentence.
    row->addStretch(1);
    connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

void SinceLastFocusIdleLine::setAgo(const QString &ago)
{
    m_ago->setText(QStringLiteral(" \u00B7 ") + ago);
    // Reads both labels back, so this has to follow the setText above.
    setAccessibleName(m_sentence->text() + m_ago->text());
}

void SinceLastFocusIdleLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_manager.current().surface;
    // Scales the theme's own alpha instead of replacing it: a surface at 0.5 is painted at 0.3.
    fill.setAlphaF(fill.alphaF() * 0.6f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

} // namespace qm
