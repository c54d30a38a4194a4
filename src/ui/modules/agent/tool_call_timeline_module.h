#pragma once

// The Tool Calls card: the focused project's recent tool calls, newest first, under a
// chart of the most used tools. The subtitle counts the calls (kept current also while
// the card is collapsed); a click on a call opens it in the panel's inspector.

#include "ui/sidebar/sidebar_module_heights.h"
#include "ui/sidebar/sidebar_module_view.h"

#include <QtCore/QHash>
#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace qm {

class ResizableSidebarModuleContent;
class SidebarRowListView;
class ToolCallChartView;
class ToolCallRowPainter;
class ViewObservation;

class ToolCallTimelineBody : public QWidget {
    Q_OBJECT
public:
    static constexpr double defaultHeight = 154;
    static constexpr double minHeight = 110;
    static constexpr double maxHeight = 420;
    // Calls the box opens on whole.
    static constexpr int shownRows = 3;

    ToolCallTimelineBody(SidebarRootState &root, const QString &heightKey, QWidget *parent = nullptr);

    QLabel *statusLabel() const { return m_status; }
    ResizableSidebarModuleContent *resizable() const { return m_resizable; }
    ToolCallChartView *chart() const { return m_chart; }
    SidebarRowListView *list() const { return m_list; }

protected:
    bool event(QEvent *event) override;

private:
    void refresh();
    // The box's height rules for the stored height and the rows in the fonts in force.
    void updateMetrics();
    void ensureResizable();
    ResizableModuleContentOptions options();
    void open(int row);
    QString timeText(Date date);

    SidebarRootState &m_root;
    const QString m_heightKey;
    QLabel *m_status;
    ResizableSidebarModuleContent *m_resizable = nullptr;
    QWidget *m_content = nullptr;
    ToolCallChartView *m_chart = nullptr;
    SidebarRowListView *m_list = nullptr;
    ToolCallRowPainter *m_painter = nullptr;
    ViewObservation *m_heightObservation = nullptr;
    QHash<double, QString> m_times;
};

class ToolCallTimelineModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    explicit ToolCallTimelineModuleView(const SidebarModuleContext &context);

    QWidget *buildBody() override;
};

} // namespace qm
