/*
 * Stacks a thin busy bar above a text label and restyles the label as the theme changes.
 */
#include "ui/viewer/viewer_progress_indicator.h"

#include "ui/theme/theme.h"
#include "ui/viewer/viewer_style.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

namespace qm {

ViewerProgressIndicator::ViewerProgressIndicator(const QString &label, QWidget *parent)
    : QWidget(parent), m_label(new QLabel(label, this))
{
    setObjectName(QStringLiteral("viewerProgress"));
    auto *bar = new QProgressBar(this);
    // With minimum and maximum both 0, QProgressBar shows a busy state instead of a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(120, 4);
    bar->setAccessibleName(label);
    m_label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    // This stretch and the one after the label split the spare height equally, which keeps the
    // pair in the middle.
    layout->addStretch();
    layout->addWidget(bar, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(m_label, 0, Qt::AlignHCenter);
    layout->addStretch();
    // Also runs applyTheme at once, so m_label has to exist by now.
    followViewerTheme(this, [this] { applyTheme(); });
}

QString ViewerProgressIndicator::label() const
{
    return m_label->text();
}

void ViewerProgressIndicator::applyTheme()
{
    m_label->setFont(Theme::displayFont(11));
    QPalette colors = m_label->palette();
    colors.setColor(QPalette::WindowText, ThemeManager::shared().current().text3);
    m_label->setPalette(colors);
}

} // namespace qm
