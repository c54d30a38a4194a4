#pragma once

// OpenFailureLine: the line a card shows when a file it asked the desktop to open, with
// its default application or in the code editor, did not open ("Could not open
// logo.xyz: no application is set up for this type of file."), or a path it asked to
// reveal did not show, in orange. Hidden until then; it goes again when the next open or
// reveal starts or the card's project changes. Only the latest one speaks: an earlier one
// that fails late says nothing.

#include "platform/default_application_launch.h"
#include "ui/kit/wrapped_label.h"

namespace qm {

class DesktopActions;
class SidebarRootState;

class OpenFailureLine : public WrappedLabel {
    Q_OBJECT
public:
    explicit OpenFailureLine(SidebarRootState &root, QWidget *parent = nullptr);

    // Opens `path` with its default application and says so here when that fails.
    void open(DesktopActions &actions, const QString &path);
    // Opens `path` in the code editor (else with its default application), the same way.
    void openInEditor(DesktopActions &actions, const QString &path);
    // Reveals `path` in the file manager and says so here when that fails.
    void reveal(DesktopActions &actions, const QString &path);
    void showFailure(const QString &text);

private:
    // A fresh outcome for the open or reveal that starts now.
    OpenOutcome nextOutcome();

    // Only the latest open or reveal may speak.
    quint64 m_generation = 0;
};

} // namespace qm
