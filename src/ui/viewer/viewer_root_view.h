#pragma once

#include "models/viewer_content.h"
#include "ui/viewer/viewer_environment.h"

#include <QtWidgets/QWidget>
#include <functional>

namespace qm {

class ViewerSearchText;

// The viewer window's content: the view for a file, a commit or a changed file, on the
// theme's background, with the window's search text (which starts as the content's
// initial query) and its close action.
class ViewerRootView : public QWidget {
    Q_OBJECT
public:
    ViewerRootView(const ViewerContent &content, std::function<void()> onClose, const ViewerEnvironment &environment,
                   QWidget *parent = nullptr);

    const ViewerContent &content() const { return m_content; }
    ViewerSearchText &searchText() const { return *m_searchText; }
    QWidget *contentView() const { return m_view; }

private:
    ViewerContent m_content;
    ViewerSearchText *m_searchText;
    QWidget *m_view;
};

} // namespace qm
