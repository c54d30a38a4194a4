#pragma once

// ViewerOpenFailureLine: the line under a viewer's toolbar that says why "Open in
// default application" did not open the file ("Could not open logo.xyz: xdg-open is not
// installed."), in orange; hidden until then. The viewer closes only once an
// application has the file, so the line is still there to be read.

#include <QtWidgets/QLabel>
#include <functional>

namespace qm {

class DesktopActions;

class ViewerOpenFailureLine : public QLabel {
    Q_OBJECT
public:
    explicit ViewerOpenFailureLine(QWidget *parent = nullptr);

    // Opens `path` with its default application: `opened` runs once an application has
    // it, else the line says why not.
    void open(DesktopActions &actions, const QString &path, std::function<void()> opened);

private:
    // Only the latest open may speak.
    quint64 m_generation = 0;
};

} // namespace qm
