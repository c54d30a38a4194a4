/*
 * Runs a card's open and reveal requests and shows the failure of the latest one. Each request
 * takes a fresh outcome callback, which hides the previous message and carries its own number. The
 * callback may come late or after the line is gone, so it checks both before showing text.
 */
#include "ui/modules/open_failure_line.h"

#include "platform/gui/desktop_actions.h"
#include "store/sidebar_store.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/sidebar/sidebar_root_state.h"

#include <QtCore/QPointer>

namespace qm {

OpenFailureLine::OpenFailureLine(SidebarRootState &root, QWidget *parent) : WrappedLabel(parent)
{
    setObjectName(QStringLiteral("openFailure"));
    setSidebarFont(this, SidebarFontStyle::mono(9, QFont::Medium), root.theme());
    setSidebarTextColor(this, ThemeColor{ThemeColorRole::orange, 1}, root.theme());
    hide();
    // Not a ViewObservation: a hidden line must still hear that it is out of date.
    connect(&root.store(), &SidebarStore::changed, this, [this](const SidebarStoreFields &changed) {
        if (changed.intersects(SidebarRootState::projectPathFields()))
            hide();
    });
}

void OpenFailureLine::open(DesktopActions &actions, const QString &path)
{
    // The argument is evaluated before the call, so the old message is hidden and the number taken
    // before the launch begins.
    actions.openWithDefaultApplication(path, nextOutcome());
}

void OpenFailureLine::openInEditor(DesktopActions &actions, const QString &path)
{
    actions.openInEditor(path, nextOutcome());
}

void OpenFailureLine::reveal(DesktopActions &actions, const QString &path)
{
    actions.reveal(path, nextOutcome());
}

OpenOutcome OpenFailureLine::nextOutcome()
{
    hide();
    const quint64 generation = ++m_generation;
    return [line = QPointer(this), generation](const std::optional<QString> &failure) {
        // If an open took number 1 and a reveal then took 2, a late failure of the open compares 1
        // with 2 and is dropped. Success carries no text and leaves the line hidden.
        if (line && failure && line->m_generation == generation)
            line->showFailure(*failure);
    };
}

void OpenFailureLine::showFailure(const QString &text)
{
    setText(text);
    setAccessibleName(text);
    show();
}

} // namespace qm
