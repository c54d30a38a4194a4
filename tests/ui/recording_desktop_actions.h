#pragma once

#include "platform/gui/desktop_actions.h"

#include <QtCore/QStringList>

namespace qm::test {

// Records what views ask of the desktop, as "action argument" lines, and does nothing.
// A reveal and an open, with the default application or in the editor, are answered at
// once with `openFailure`; an open is, while `holdOpens` is set, kept in `heldOpens` for
// the test to answer in the order it likes.
class RecordingDesktopActions : public DesktopActions {
public:
    using DesktopActions::openInEditor;
    using DesktopActions::openWithDefaultApplication;
    using DesktopActions::reveal;

    void reveal(const QString &path, OpenOutcome done) override
    {
        calls.append(QStringLiteral("reveal ") + path);
        if (done)
            done(openFailure);
    }
    void openWithDefaultApplication(const QString &path, OpenOutcome done) override
    {
        calls.append(QStringLiteral("open ") + path);
        answer(std::move(done));
    }
    void openInEditor(const QString &path, OpenOutcome done) override
    {
        calls.append(QStringLiteral("editor ") + path);
        answer(std::move(done));
    }
    void openWebAddress(const QUrl &url) override { calls.append(QStringLiteral("web ") + url.toString()); }
    void copyText(const QString &text) override { calls.append(QStringLiteral("copy ") + text); }

    QStringList calls;
    std::optional<QString> openFailure;
    bool holdOpens = false;
    QList<OpenOutcome> heldOpens;

private:
    void answer(OpenOutcome done)
    {
        if (!done)
            return;
        if (holdOpens)
            heldOpens.append(std::move(done));
        else
            done(openFailure);
    }
};

} // namespace qm::test
