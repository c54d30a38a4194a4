/*
 * Builds the Share Activity controls and keeps them, the preview and the exports in step with the
 * store and the theme. The pickers change a selection member and then call refresh(), which writes
 * the whole state back to the widgets; store and theme changes reach the same refresh() through
 * the observation. The preview and the exported picture are both made from model(), the chosen
 * palette and the chosen layout, so they show the same card. The first show adopts the store's
 * current range, and a change of range also starts a scan.
 */
#include "ui/sharecard/share_card_window_view.h"

#include "base/atomic_file.h"
#include "base/standardized_path.h"
#include "store/global_activity_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/file_dialog_save_panel.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/symbol_icon.h"
#include "ui/kit/themed_window_chrome.h"
#include "ui/kit/view_observation.h"
#include "ui/sharecard/share_card_painter.h"
#include "ui/sharecard/share_card_palette.h"
#include "ui/sharecard/share_card_preview.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

QString rangePickerLabel(GlobalProjectDateRange range)
{
    switch (range) {
    case GlobalProjectDateRange::today:
        return QStringLiteral("Today");
    case GlobalProjectDateRange::yesterday:
        return QStringLiteral("Yesterday");
    case GlobalProjectDateRange::sevenDays:
        return QStringLiteral("7 Days");
    }
    // Reached just for a value outside the enum; the switch has no default, so compilers can warn
    // when a new range lacks a label.
    return {};
}

} // namespace

// m_theme is initialised from m_dependencies, so m_dependencies must stay declared before it in
// the class.
ShareCardWindowView::ShareCardWindowView(SidebarStore &store, Dependencies dependencies, QWidget *parent)
    : QWidget(parent), m_store(store), m_dependencies(std::move(dependencies)),
      m_theme(m_dependencies.theme ? *m_dependencies.theme : ThemeManager::shared())
{
    setObjectName(QStringLiteral("ShareCardWindowView"));
    setAutoFillBackground(true);
    // Fills in the pointer as well as the owner, so saveImage() can use savePanel without a null
    // check.
    if (!m_dependencies.savePanel) {
        m_ownSavePanel = std::make_unique<FileDialogSavePanel>(this);
        m_dependencies.savePanel = m_ownSavePanel.get();
    }
    // The controls must exist before the observation is set up, because its callback, refresh(),
    // uses them unchecked.
    buildControls();
    m_observation = new ViewObservation(this, [this] { refresh(); });
    m_observation
        ->store(m_store,
                {SidebarStoreField::GlobalProjectActivities, SidebarStoreField::HiddenGlobalProjectActivityPaths,
                 SidebarStoreField::GlobalGitIsRefreshing, SidebarStoreField::GlobalGitActivityDateRangeLabel})
        .theme(m_theme);
    m_observation->refreshNow();
}

ShareCardWindowView::~ShareCardWindowView() = default;

void ShareCardWindowView::buildControls()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(12);

    auto *pickers = new QHBoxLayout;
    pickers->setSpacing(12);
    auto *ranges = new QWidget(this);
    ranges->setObjectName(QStringLiteral("rangePicker"));
    ranges->setAccessibleName(QStringLiteral("Range"));
    auto *rangeRow = new QHBoxLayout(ranges);
    rangeRow->setContentsMargins(0, 0, 0, 0);
    rangeRow->setSpacing(0);
    m_rangeGroup = new QButtonGroup(this);
    m_rangeGroup->setExclusive(true);
    // No control of this window takes the focus on a click, so none shows a focus ring.
    for (GlobalProjectDateRange range : allGlobalProjectDateRanges()) {
        auto *segment = new QPushButton(rangePickerLabel(range), ranges);
        segment->setObjectName(QStringLiteral("range.") + rawValue(range));
        segment->setAccessibleName(rangePickerLabel(range));
        segment->setCheckable(true);
        segment->setFocusPolicy(Qt::NoFocus);
        // The enum value serves as the button's id, so the toggle handler can cast it back and
        // refresh() can find the segment of the chosen range.
        m_rangeGroup->addButton(segment, int(range));
        rangeRow->addWidget(segment);
    }
    // Checked, not clicked: the accessible action of a checkable button toggles it
    // without a click, and must choose the range as the click does.
    connect(m_rangeGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // An exclusive group reports two toggles per change, one for the segment switched off,
        // which `checked` filters out. The comparison stops refresh(), which checks the segment
        // itself, from choosing the range a second time.
        if (checked && GlobalProjectDateRange(id) != m_selectedRange)
            selectRange(GlobalProjectDateRange(id));
    });
    pickers->addWidget(ranges);

    auto *contentTitle = new QLabel(QStringLiteral("Content"), this);
    pickers->addWidget(contentTitle);
    m_contentPicker = new QComboBox(this);
    m_contentPicker->setObjectName(QStringLiteral("contentPicker"));
    m_contentPicker->setAccessibleName(QStringLiteral("Content"));
    m_contentPicker->setToolTip(QStringLiteral("Choose whether the card includes top repositories"));
    m_contentPicker->setFocusPolicy(Qt::NoFocus);
    for (ShareCardLayout layout : allShareCardLayouts())
        m_contentPicker->addItem(pickerLabel(layout), rawValue(layout));
    contentTitle->setBuddy(m_contentPicker);
    // `activated` comes from the user's choice alone, not from setCurrentIndex(), so refresh() can
    // set the index without looping back here. The index is valid for the list because the items
    // were added in its order; the style picker below works the same way.
    connect(m_contentPicker, &QComboBox::activated, this,
            [this](int index) { selectLayout(allShareCardLayouts().value(index)); });
    pickers->addWidget(m_contentPicker);

    m_stylePicker = new QComboBox(this);
    m_stylePicker->setObjectName(QStringLiteral("stylePicker"));
    m_stylePicker->setAccessibleName(QStringLiteral("Style"));
    m_stylePicker->setFocusPolicy(Qt::NoFocus);
    for (ShareCardStyle style : allShareCardStyles())
        m_stylePicker->addItem(pickerLabel(style), rawValue(style));
    connect(m_stylePicker, &QComboBox::activated, this,
            [this](int index) { selectStyle(allShareCardStyles().value(index)); });
    pickers->addWidget(m_stylePicker);

    m_refreshIndicator = new QProgressBar(this);
    m_refreshIndicator->setObjectName(QStringLiteral("refreshIndicator"));
    m_refreshIndicator->setAccessibleName(QStringLiteral("Refreshing"));
    // An empty range makes the bar a busy indicator without a percentage.
    m_refreshIndicator->setRange(0, 0);
    m_refreshIndicator->setTextVisible(false);
    m_refreshIndicator->setFixedSize(48, 8);
    pickers->addWidget(m_refreshIndicator);
    pickers->addStretch();
    column->addLayout(pickers);

    auto *exportRow = new QHBoxLayout;
    exportRow->setSpacing(10);
    auto *exportTitle = new QLabel(QStringLiteral("Export current preview"), this);
    exportTitle->setObjectName(QStringLiteral("exportTitle"));
    setSidebarFont(exportTitle, SidebarFontStyle::display(11, QFont::Medium), m_theme);
    setSidebarTextColor(exportTitle, ThemeColor{ThemeColorRole::text3}, m_theme);
    exportRow->addWidget(exportTitle);
    m_loadingNote = new QLabel(QStringLiteral("Loading\u2026"), this);
    m_loadingNote->setObjectName(QStringLiteral("loadingNote"));
    setSidebarFont(m_loadingNote, SidebarFontStyle::display(11), m_theme);
    setSidebarTextColor(m_loadingNote, ThemeColor{ThemeColorRole::text3}, m_theme);
    m_loadingNote->hide();
    exportRow->addWidget(m_loadingNote);
    // "Copied", "Saved <file>": the export worked; it goes after a few seconds.
    m_exportConfirmation = new QLabel(this);
    m_exportConfirmation->setObjectName(QStringLiteral("exportConfirmation"));
    setSidebarFont(m_exportConfirmation, SidebarFontStyle::display(11, QFont::Medium), m_theme);
    setSidebarTextColor(m_exportConfirmation, ThemeColor{ThemeColorRole::green}, m_theme);
    m_exportConfirmation->hide();
    exportRow->addWidget(m_exportConfirmation);
    m_confirmationTimer = new QTimer(this);
    m_confirmationTimer->setSingleShot(true);
    m_confirmationTimer->setInterval(confirmationDuration);
    connect(m_confirmationTimer, &QTimer::timeout, m_exportConfirmation, &QLabel::hide);
    exportRow->addStretch();
    m_copyButton = new QPushButton(QStringLiteral("Copy PNG"), this);
    m_copyButton->setObjectName(QStringLiteral("copyImage"));
    m_copyButton->setAccessibleName(QStringLiteral("Copy PNG"));
    m_copyButton->setMinimumWidth(96);
    m_copyButton->setFocusPolicy(Qt::NoFocus);
    connect(m_copyButton, &QPushButton::clicked, this, &ShareCardWindowView::copyImage);
    exportRow->addWidget(m_copyButton);
    m_saveButton = new QPushButton(QStringLiteral("Save PNG\u2026"), this);
    m_saveButton->setObjectName(QStringLiteral("saveImage"));
    m_saveButton->setAccessibleName(QStringLiteral("Save PNG\u2026"));
    m_saveButton->setMinimumWidth(104);
    m_saveButton->setFocusPolicy(Qt::NoFocus);
    connect(m_saveButton, &QPushButton::clicked, this, &ShareCardWindowView::saveImage);
    exportRow->addWidget(m_saveButton);
    // The window-wide context makes the key work although none of the controls made here takes
    // focus on a click. It runs the same code as the button.
    auto *save = new QShortcut(QKeySequence::Save, this);
    save->setContext(Qt::WindowShortcut);
    connect(save, &QShortcut::activated, this, &ShareCardWindowView::saveImage);
    column->addLayout(exportRow);

    // A save that failed says so here; the next attempt clears it.
    m_saveFailure = new QLabel(this);
    m_saveFailure->setObjectName(QStringLiteral("saveFailure"));
    m_saveFailure->setWordWrap(true);
    m_saveFailure->hide();
    column->addWidget(m_saveFailure);

    m_preview = new ShareCardPreview(this);
    column->addWidget(m_preview, 0, Qt::AlignHCenter | Qt::AlignTop);
    column->addStretch();
}

QDateTime ShareCardWindowView::now() const
{
    return m_dependencies.now ? m_dependencies.now() : QDateTime::currentDateTime();
}

ShareCardModel ShareCardWindowView::model() const
{
    const GlobalActivityState &activity = m_store.globalActivity();
    // Both sides are standardized before they are compared, so a hidden project is still matched
    // when its path is spelled differently in the two lists. The set keeps the lookup cheap for
    // each row.
    QSet<QString> hidden;
    for (const QString &path : activity.hiddenGlobalProjectActivityPaths)
        hidden.insert(standardizedPath(path));
    QList<GlobalProjectActivitySummary> visible;
    for (const GlobalProjectActivitySummary &row : activity.globalProjectActivities) {
        if (!hidden.contains(standardizedPath(row.projectPath)))
            visible.append(row);
    }
    // The clock is read on each call, so a card made after midnight is dated with the new day even
    // if no row has changed.
    return ShareCardModel::make(visible, m_selectedRange, Date::fromDateTime(now()), m_dependencies.zone);
}

QImage ShareCardWindowView::renderImage() const
{
    // Rendered afresh from the present state, not taken from the preview widget, so the export
    // does not depend on the preview's size on screen.
    return renderShareCard(model(), shareCardPalette(m_selectedStyle, m_theme.current()), m_selectedLayout);
}

std::optional<QByteArray> ShareCardWindowView::pngData(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}

bool ShareCardWindowView::isLoadingSelectedRange() const
{
    // The store is asked by label, the same one selectRange() passes when it starts the scan; the
    // two must stay the same for the loading note to appear.
    return m_store.isRefreshingGlobalGitActivity(dateRangeLabel(m_selectedRange));
}

void ShareCardWindowView::copyImage()
{
    const QImage image = renderImage();
    if (image.isNull())
        return;
    QGuiApplication::clipboard()->setImage(image);
    // Clears the message of an earlier failed save, so it does not stand next to "Copied".
    showSaveFailure({});
    confirmExport(QStringLiteral("Copied"));
}

void ShareCardWindowView::saveImage()
{
    // Encoded before the path is asked for, so the file holds the card as it was when Save was
    // chosen, even if the rows change while the panel is open. It also means no panel opens when
    // there is no picture to save.
    const std::optional<QByteArray> png = pngData(renderImage());
    if (!png)
        return;
    const std::optional<QString> path =
        m_dependencies.savePanel->chooseSaveLocation(suggestedFileName(m_selectedLayout, m_selectedRange),
                                                     SavePanel::FileType::png);
    // Without a chosen path nothing is written, and an earlier failure message or confirmation is
    // left as it was.
    if (!path)
        return;
    showSaveFailure({});
    // Written beside the target and moved over it, so a failed write leaves an existing
    // file whole.
    const QString fileName = QFileInfo(*path).fileName();
    if (const std::optional<QString> error = AtomicFile::write(*path, *png))
        showSaveFailure(QStringLiteral("Could not save ") + fileName + QStringLiteral(": ") + *error);
    else
        confirmExport(QStringLiteral("Saved ") + fileName);
}

void ShareCardWindowView::showSaveFailure(const QString &text)
{
    m_saveFailure->setText(text);
    m_saveFailure->setVisible(!text.isEmpty());
    // A failure replaces a confirmation still on show, so "Copied" and an error are not seen
    // together. Empty text just hides the failure label and leaves the confirmation and its timer
    // alone.
    if (!text.isEmpty()) {
        m_confirmationTimer->stop();
        m_exportConfirmation->hide();
    }
}

void ShareCardWindowView::confirmExport(const QString &text)
{
    m_exportConfirmation->setText(text);
    m_exportConfirmation->show();
    // Starting a running timer restarts it: a second export 2 seconds after the first keeps the
    // label up until 5 seconds after the first.
    m_confirmationTimer->start();
}

void ShareCardWindowView::selectRange(GlobalProjectDateRange range)
{
    // Choosing the current range again redraws but starts no new scan.
    if (range == m_selectedRange) {
        refresh();
        return;
    }
    // Set before the store is called, so that a refresh() triggered during the call already sees
    // the new range and asks for the loading state of the right label.
    m_selectedRange = range;
    m_store.refreshGlobalGitActivity(gitDateRange(range, now(), m_dependencies.zone), dateRangeLabel(range), true,
                                     GlobalGitActivityRefreshSource::manual);
    // Shows the choice at once with the rows the store has now; later changes to the rows arrive
    // through the observation.
    refresh();
}

void ShareCardWindowView::selectStyle(ShareCardStyle style)
{
    m_selectedStyle = style;
    refresh();
}

void ShareCardWindowView::selectLayout(ShareCardLayout layout)
{
    m_selectedLayout = layout;
    refresh();
}

void ShareCardWindowView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again each time the window is reopened; the flag in syncInitialRange() lets
    // the first one through and so keeps the user's later choice.
    syncInitialRange();
}

void ShareCardWindowView::syncInitialRange()
{
    if (m_hasSyncedInitialRange)
        return;
    m_hasSyncedInitialRange = true;
    const QString &label = m_store.globalActivity().globalGitActivityDateRangeLabel;
    // A label that matches no range falls back to today. As today is also the initial selection,
    // that case merely refreshes, while a label for yesterday or 7 days changes the selection and
    // starts a scan.
    selectRange(globalProjectDateRangeFromLabel(label).value_or(GlobalProjectDateRange::today));
}

void ShareCardWindowView::refresh()
{
    // Starts from the widget's current palette and replaces the window colour alone;
    // autoFillBackground, set in the constructor, paints it behind the controls.
    QPalette canvas = palette();
    canvas.setColor(QPalette::Window, windowCanvasColor(m_theme.current().prefersDark));
    setPalette(canvas);

    // The selection member is already up to date here, so the toggle this causes is ignored by the
    // handler in buildControls().
    if (QAbstractButton *segment = m_rangeGroup->button(int(m_selectedRange)))
        segment->setChecked(true);
    m_contentPicker->setCurrentIndex(int(allShareCardLayouts().indexOf(m_selectedLayout)));
    m_stylePicker->setCurrentIndex(int(allShareCardStyles().indexOf(m_selectedStyle)));
    // The bar shows for a refresh of whatever range, the note just for one of the selected range,
    // so the bar can be visible without the note.
    m_refreshIndicator->setVisible(m_store.globalActivity().globalGitIsRefreshing);
    m_loadingNote->setVisible(isLoadingSelectedRange());
    // The icons are made in the theme's text colour, so they have to be made again when the theme
    // changes.
    m_copyButton->setIcon(SymbolIcon::icon(QStringLiteral("doc.on.doc"), m_theme.current().text1));
    m_saveButton->setIcon(SymbolIcon::icon(QStringLiteral("square.and.arrow.down"), m_theme.current().text1));

    // Takes the same three inputs as renderImage(); change both together, or the export will no
    // longer match the preview.
    m_preview->setCard(model(), shareCardPalette(m_selectedStyle, m_theme.current()), m_selectedLayout);
}

} // namespace qm
