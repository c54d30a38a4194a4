#pragma once

#include "history/history_window_model.h"
#include "platform/user_defaults.h"
#include "ui/kit/file_dialog_save_panel.h"

#include <QtCore/QTimer>
#include <QtWidgets/QMainWindow>

QT_BEGIN_NAMESPACE
class QToolBar;
class QToolButton;
QT_END_NAMESPACE

namespace qm {

class HistoryExportMenu;
class HistoryWindowView;
class ThemeManager;

// The History window: a fixed toolbar with the Export menu and "Refresh" over the root
// view. It remembers its frame under "QuillmarshHistoryWindow" in the user defaults.
// Closing only hides it; the view and its model stay. An ordinary window: it comes to the
// front when chosen, and an editor or a browser may cover it again, while Settings and the
// viewer, which stay above ordinary windows, stay above it too.
class HistoryWindow : public QMainWindow {
    Q_OBJECT
public:
    static inline const QString autosaveName = QStringLiteral("QuillmarshHistoryWindow");
    static constexpr QSize contentSize{960, 660};
    static constexpr QSize minimumContentSize{820, 560};

    // An export asks `savePanel` for a path, or a file dialog over this window when null.
    HistoryWindow(HistoryWindowModel::Dependencies dependencies, const ThemeManager &theme, UserDefaults defaults,
                  QWidget *parent = nullptr);
    ~HistoryWindow() override;

    HistoryWindowView *view() const { return m_view; }
    HistoryExportMenu *exportMenu() const { return m_exportMenu; }
    QToolBar *toolbar() const { return m_toolbar; }
    QToolButton *exportButton() const { return m_exportButton; }
    QToolButton *refreshButton() const { return m_refreshButton; }

    // The frame saved by an earlier run, if any.
    std::optional<QRect> savedFrame() const;
    void saveFrame() const;

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildToolbar(const ThemeManager &theme);

    FileDialogSavePanel m_fileDialog;
    UserDefaults m_defaults;
    HistoryWindowView *m_view;
    HistoryExportMenu *m_exportMenu = nullptr;
    QToolBar *m_toolbar = nullptr;
    QToolButton *m_exportButton = nullptr;
    QToolButton *m_refreshButton = nullptr;
    QTimer m_saveFrame;
};

} // namespace qm
