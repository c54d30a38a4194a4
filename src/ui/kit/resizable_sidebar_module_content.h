#pragma once

// ResizableSidebarModuleContent: a module's body in a box of limited height with a
// small drag handle under it. The box shows `height` (the user's last dragged height
// or the module's default), never taller than the content plus a buffer once the
// content was measured, and capped by `maxHeight` while it was not (a scrolling box
// is never measured: its content scrolls inside). Dragging the handle down makes the
// box taller, within the minimum and the limit frozen when the drag began; the new
// height is reported once, when the drag ends. A press without a move of 2 points
// reports nothing.
//
// Layout: the box (a scroll area with the sidebar's scroll chrome, or the content
// clipped at the top of a frame), the optional footer, and the handle strip with a
// 36 × 4 capsule in its middle; `resizerSpacing` apart. Nothing animates.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QScrollArea;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

struct ResizableModuleBodyMetrics {
    double height = 220;
    double minHeight = 44;
    double maxHeight = 420;
    bool showsIndicators = true;
    bool usesScrollContainer = true;
    double contentHeightBuffer = 0;
    double resizerSpacing = 6;
    double resizerHandleHeight = 18;

    bool operator==(const ResizableModuleBodyMetrics &) const = default;
};

class ResizableSidebarModuleContent : public QWidget {
    Q_OBJECT
public:
    // Takes `content` (and `footer`, when given) over; `onHeightChange` gets the height
    // a drag ended with.
    ResizableSidebarModuleContent(const ResizableModuleBodyMetrics &metrics, QWidget *content,
                                  std::function<void(double)> onHeightChange, QWidget *footer = nullptr,
                                  QWidget *parent = nullptr);
    ResizableSidebarModuleContent(const ResizableModuleBodyMetrics &metrics, QWidget *content,
                                  std::function<void(double)> onHeightChange, QWidget *footer,
                                  const ThemeManager &manager, QWidget *parent = nullptr);

    const ResizableModuleBodyMetrics &metrics() const { return m_metrics; }
    // A new height or limits (the store's height changed, the screen changed).
    void setMetrics(const ResizableModuleBodyMetrics &metrics);

    QWidget *content() const { return m_content; }
    QWidget *box() const { return m_box; }
    QWidget *handle() const { return m_handle; }
    QScrollArea *scrollArea() const;

    // The content's last measured height (0: unmeasured) and what the box shows now.
    double contentHeight() const { return m_contentHeight; }
    double contentLimit() const;
    double shownHeight() const;
    bool isDragging() const { return m_dragStartHeight.has_value(); }

    // The handle's drag, in window coordinates (y grows downwards).
    void dragChanged(double startY, double currentY);
    void dragEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void measure();
    void applyShownHeight();
    void placeMeasuredContent();

    const ThemeManager &m_manager;
    ResizableModuleBodyMetrics m_metrics;
    std::function<void(double)> m_onHeightChange;
    QPointer<QWidget> m_content;
    QWidget *m_box = nullptr;
    QWidget *m_handle = nullptr;
    double m_contentHeight = 0;
    std::optional<double> m_dragStartHeight;
    std::optional<double> m_dragStartY;
    std::optional<double> m_liveHeight;
    std::optional<double> m_dragMaxHeight;
    // The press on the handle, until the pointer moved 2 points.
    std::optional<QPointF> m_pressPosition;
};

} // namespace qm
