#pragma once

#include "models/viewer_content.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QMainWindow;
class QWidget;
QT_END_NAMESPACE

namespace qm {

class DesktopActions;
class ViewerRootView;

// The one floating viewer window: a visible window is retitled and given the new
// content in place (keeping its size and place); otherwise a new window opens, sized
// for the content and centred, and the old one goes. The window stays above ordinary
// windows. Main thread only.
class ViewerWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 400;
    static constexpr int minimumHeight = 300;

    explicit ViewerWindowController(DesktopActions &actions, QObject *parent = nullptr);
    ~ViewerWindowController() override;

    // The application's controller, made on first use.
    static ViewerWindowController &shared();

    // The folder whose files a Markdown link may open in the viewer (the focused
    // project); none by default.
    void setFocusedProjectPathProvider(std::function<std::optional<QString>()> provider);

    void show(const ViewerContent &content);

    // The window made last; null before the first show and after it was closed.
    QWidget *window() const;
    ViewerRootView *rootView() const;

private:
    QMainWindow *makeWindow(const ViewerContent &content);
    void closeWindow();

    DesktopActions &m_actions;
    std::function<std::optional<QString>()> m_focusedProjectPath;
    QPointer<QMainWindow> m_window;
    QPointer<ViewerRootView> m_rootView;
};

} // namespace qm
