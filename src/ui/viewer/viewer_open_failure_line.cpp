/*
 * Asks the desktop to open a file and turns a returned failure into visible text. Each call takes
 * a new generation number that its callback carries along, so an answer can be matched to the
 * request it belongs to.
 */
#include "ui/viewer/viewer_open_failure_line.h"

#include "platform/gui/desktop_actions.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_manager.h"
#include "ui/viewer/viewer_style.h"

#include <QtCore/QPointer>

namespace qm {

ViewerOpenFailureLine::ViewerOpenFailureLine(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("openFailure"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setContentsMargins(14, 6, 14, 6);
    styleViewerText(this, [] { return Theme::displayFont(11, QFont::Medium); },
                    [] { return ThemeManager::shared().current().orange; });
    hide();
}

void ViewerOpenFailureLine::open(DesktopActions &actions, const QString &path, std::function<void()> opened)
{
    hide();
    const quint64 generation = ++m_generation;
    actions.openWithDefaultApplication(
        path, [line = QPointer(this), generation, opened = std::move(opened)](const std::optional<QString> &failure) {
            // The answer may arrive after the label is gone or after a newer open. With two opens
            // pending, the first holds 1 while m_generation is 2, so its answer is dropped and its
            // `opened` does not run.
            if (!line || line->m_generation != generation)
                return;
            if (!failure) {
                if (opened)
                    opened();
                return;
            }
            line->setText(*failure);
            line->setAccessibleName(*failure);
            line->show();
        });
}

} // namespace qm
