#pragma once

#include "history/share_card_model.h"
#include "models/global_project_choices.h"
#include "ui/sharecard/share_card_layout.h"
#include "ui/sharecard/share_card_style.h"
#include "ui/sharecard/share_card_view_dependencies.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <chrono>
#include <optional>

QT_BEGIN_NAMESPACE
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
QT_END_NAMESPACE

namespace qm {

class SavePanel;
class ShareCardPreview;
class SidebarStore;
class ThemeManager;
class ViewObservation;

// The content of the Share Activity window: the range, content and style pickers, the
// export row, and the half-size preview of the card. The card follows the store's
// cross-project rows (without the hidden projects); choosing a range asks the store
// for a forced scan of it. Copy and Save always export the card shown, also while the
// rows are of another range (the sidebar's, or any in demo mode). The choices live as
// long as the view.
class ShareCardWindowView : public QWidget {
    Q_OBJECT
public:
    using Dependencies = ShareCardViewDependencies;
    // How long "Copied" or "Saved <file>" stays after an export.
    static constexpr std::chrono::milliseconds confirmationDuration{3000};

    ShareCardWindowView(SidebarStore &store, Dependencies dependencies, QWidget *parent = nullptr);
    ~ShareCardWindowView() override;

    GlobalProjectDateRange selectedRange() const { return m_selectedRange; }
    ShareCardStyle selectedStyle() const { return m_selectedStyle; }
    ShareCardLayout selectedLayout() const { return m_selectedLayout; }
    // What the pickers do.
    void selectRange(GlobalProjectDateRange range);
    void selectStyle(ShareCardStyle style);
    void selectLayout(ShareCardLayout layout);

    // The card of the present state and the exported picture of it.
    ShareCardModel model() const;
    QImage renderImage() const;
    static std::optional<QByteArray> pngData(const QImage &image);
    // Whether the rows of the chosen range are on their way; Copy and Save meanwhile
    // export the card shown, and the export row says "Loading…".
    bool isLoadingSelectedRange() const;
    void copyImage();
    void saveImage();

    ShareCardPreview *preview() const { return m_preview; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void refresh();
    void syncInitialRange();
    QDateTime now() const;
    void showSaveFailure(const QString &text);
    void confirmExport(const QString &text);

    SidebarStore &m_store;
    Dependencies m_dependencies;
    const ThemeManager &m_theme;
    GlobalProjectDateRange m_selectedRange = GlobalProjectDateRange::today;
    ShareCardStyle m_selectedStyle = ShareCardStyle::brand;
    ShareCardLayout m_selectedLayout = ShareCardLayout::topRepositories;
    bool m_hasSyncedInitialRange = false;
    std::unique_ptr<SavePanel> m_ownSavePanel;

    QButtonGroup *m_rangeGroup = nullptr;
    QComboBox *m_contentPicker = nullptr;
    QComboBox *m_stylePicker = nullptr;
    QProgressBar *m_refreshIndicator = nullptr;
    QPushButton *m_copyButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QLabel *m_loadingNote = nullptr;
    QLabel *m_saveFailure = nullptr;
    QLabel *m_exportConfirmation = nullptr;
    QTimer *m_confirmationTimer = nullptr;
    ShareCardPreview *m_preview = nullptr;
    ViewObservation *m_observation = nullptr;
};

} // namespace qm
