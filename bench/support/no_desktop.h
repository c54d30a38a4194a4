#pragma once

#include "platform/gui/desktop_actions.h"

namespace qm {

// For benchmarks: views that reveal, open or copy do nothing.
class NoDesktop : public DesktopActions {
public:
    using DesktopActions::openInEditor;
    using DesktopActions::openWithDefaultApplication;
    using DesktopActions::reveal;

    void reveal(const QString &, OpenOutcome) override {}
    void openWithDefaultApplication(const QString &, OpenOutcome) override {}
    void openInEditor(const QString &, OpenOutcome) override {}
    void openWebAddress(const QUrl &) override {}
    void copyText(const QString &) override {}
};

} // namespace qm
