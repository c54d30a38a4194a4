/*
 * Runs the dialog that hides and shows projects, and ties its life to one flag in the root state.
 * The presenter hears the flag change and creates or drops the dialog; closing the dialog clears
 * the flag, which leads back through the presenter. Inside the dialog an eye click goes to
 * toggleGlobalProjectVisibility, which changes the store, and the observation of the store's
 * project fields rebuilds both sections from scratch, so no row is moved by hand. The presenter
 * has to exist before the flag is raised, since it reacts to changes alone.
 */
#include "ui/modules/git_activity/project_visibility_editor.h"

#include "base/standardized_path.h"
#include "history/global_project_list.h"
#include "store/global_activity_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/row_painting.h"
#include "ui/kit/sidebar_button_style.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/symbol_icon.h"
#include "ui/kit/view_observation.h"
#include "ui/kit/wrapped_label.h"
#include "ui/sidebar/collapsible_subheading.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace qm {

namespace {

// The eye of a row: "eye" in green while the project is shown, "eye.slash" in text3
// while it is hidden; the whole 22-point square takes the click.
class EyeButton : public QAbstractButton {
public:
    // The hidden state is fixed for the button's life: a project that changes sides gets a new row
    // and a new button from the next refresh.
    EyeButton(bool hidden, const ThemeManager &theme, QWidget *parent)
        : QAbstractButton(parent), m_hidden(hidden), m_theme(theme)
    {
        setFixedSize(22, 22);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
    }
    bool isHiddenProject() const { return m_hidden; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            painter.setOpacity(0.5);
        const ThemeDefinition &theme = m_theme.current();
        SymbolIcon::paint(painter, QRectF(5.5, 5.5, 11, 11), m_hidden ? QStringLiteral("eye.slash") : QStringLiteral("eye"),
                          m_hidden ? theme.text3 : theme.green);
    }

private:
    bool m_hidden;
    const ThemeManager &m_theme;
};

// A row of the editor on its faint rounded fill.
class ProjectRow : public QWidget {
public:
    ProjectRow(const ThemeManager &theme, QWidget *parent) : QWidget(parent), m_theme(theme) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(RowPainting::withOpacity(m_theme.current().text1, 0.03));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }

private:
    const ThemeManager &m_theme;
};

} // namespace

void toggleGlobalProjectVisibility(SidebarRootState &root, const QString &projectPath)
{
    SidebarStore &store = root.store();
    // The hidden set is searched by standardized path, so the given path is put in that form for
    // the lookup; the store calls get it as it came.
    if (store.globalActivity().hiddenGlobalProjectActivityPaths.contains(standardizedPath(projectPath))) {
        store.showGlobalProjectActivity(projectPath);
        return;
    }
    store.hideGlobalProjectActivity(projectPath);
    // The row comes back collapsed when the project is shown again.
    QSet<QString> expanded = root.values().expandedGlobalProjectActivities;
    // The set is edited as a copy and written back whole, and only if the path was in it, so
    // hiding a collapsed project leaves this field alone.
    if (expanded.remove(projectPath))
        root.set<SidebarRootField::ExpandedGlobalProjectActivities>(expanded);
}

// --- ProjectVisibilityEditor ---

ProjectVisibilityEditor::ProjectVisibilityEditor(SidebarRootState &root, QWidget *parent)
    : QDialog(parent), m_root(root)
{
    setObjectName(QStringLiteral("projectVisibilityEditor"));
    setWindowTitle(QStringLiteral("Project Visibility"));
    setAccessibleName(QStringLiteral("Project Visibility"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(minimumWidth, minimumHeight);
    resize(minimumWidth, minimumHeight + 60);
    const ThemeManager &theme = root.theme();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("projectVisibilityScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    auto *title = new QLabel(QStringLiteral("Project Visibility"), content);
    title->setObjectName(QStringLiteral("projectVisibilityTitle"));
    setSidebarFont(title, SidebarFontStyle::display(16, QFont::DemiBold), theme);
    setSidebarTextColor(title, ThemeColor{ThemeColorRole::text1, 1}, theme);
    auto *subtitle = new WrappedLabel(QStringLiteral("Hide projects from Global Git Activity and bring them back here."), content);
    subtitle->setWordWrap(true);
    setSidebarFont(subtitle, SidebarFontStyle::display(11), theme);
    setSidebarTextColor(subtitle, ThemeColor{ThemeColorRole::text3, 1}, theme);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    auto *done = new QPushButton(QStringLiteral("Done"), content);
    done->setObjectName(QStringLiteral("projectVisibilityDone"));
    done->setAccessibleName(QStringLiteral("Done"));
    SidebarButtonStyle::apply(done);
    setSidebarFont(done, SidebarFontStyle::display(12, QFont::Medium), theme);
    setSidebarTextColor(done, ThemeColor{ThemeColorRole::text1, 1}, theme);
    // Done goes through reject, as Escape does, so both end in the finished signal that the
    // presenter listens to; nothing here needs an accept result.
    connect(done, &QAbstractButton::clicked, this, &QDialog::reject);
    m_done = done;
    header->addWidget(done, 0, Qt::AlignTop);
    column->addLayout(header);

    // The sections get a layout of their own so that refresh can add new ones at the same place,
    // below the header and above the stretch that keeps them at the top.
    m_sections = new QVBoxLayout;
    m_sections->setSpacing(14);
    column->addLayout(m_sections);
    column->addStretch(1);
    scroll->setWidget(content);

    auto *observation = new ViewObservation(this, [this] { refresh(); });
    observation->store(root.store(), {SidebarStoreField::GlobalProjectActivities,
                                      SidebarStoreField::HiddenGlobalProjectActivityPaths})
        .theme(theme);
    observation->refreshNow();
}

void ProjectVisibilityEditor::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_root.theme().current().background);
}

// Finds the buttons by the object name that section gives them. The pointers last only until the
// next refresh, which deletes the sections they belong to.
QList<QAbstractButton *> ProjectVisibilityEditor::eyeButtons() const
{
    QList<QAbstractButton *> buttons;
    for (QWidget *section : {m_visible, m_hidden}) {
        if (section)
            buttons.append(section->findChildren<QAbstractButton *>(QStringLiteral("projectVisibilityEye")));
    }
    return buttons;
}

void ProjectVisibilityEditor::refresh()
{
    // Each pointer is set to null before its section is destroyed, so eyeButtons can't reach a
    // deleted section; on the first run both are null and delete does nothing. A destroyed widget
    // leaves the layout by itself.
    delete std::exchange(m_visible, nullptr);
    delete std::exchange(m_hidden, nullptr);
    m_visible = section(QStringLiteral("Visible"), false);
    m_hidden = section(QStringLiteral("Hidden"), true);
    m_sections->addWidget(m_visible);
    m_sections->addWidget(m_hidden);
}

// Builds one section from the store's present state: a heading with the count, then either a line
// for the empty case or a row for each project. The result has no parent until refresh adds it to
// the layout. `hidden` picks the projects and the look and wording of the eye, so it has to agree
// with the title.
QWidget *ProjectVisibilityEditor::section(const QString &title, bool hidden)
{
    const ThemeManager &theme = m_root.theme();
    const GlobalActivityState &state = m_root.store().globalActivity();
    const GlobalProjectRows rows =
        projectVisibilityEditorRows(state.globalProjectActivities, state.hiddenGlobalProjectActivityPaths, hidden);

    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("projectVisibilitySection:") + title);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *heading = new QLabel(subheadingTitle(title, rows.size()), section);
    heading->setObjectName(QStringLiteral("projectVisibilityHeading"));
    setSidebarFont(heading,
                   SidebarFontStyle::fixed(std::max(theme.settings().moduleHeaderFontSize - 1.5, 9.0), QFont::Medium),
                   theme);
    setSidebarTextColor(heading, ThemeColor{ThemeColorRole::text2, 1}, theme);
    layout->addWidget(heading);

    if (rows.isEmpty()) {
        // The text comes from the title: "Hidden" becomes "No hidden projects."
        auto *empty = new QLabel(QStringLiteral("No ") + title.toLower() + QStringLiteral(" projects."), section);
        empty->setObjectName(QStringLiteral("projectVisibilityEmpty"));
        setSidebarFont(empty, SidebarFontStyle::display(10), theme);
        setSidebarTextColor(empty, ThemeColor{ThemeColorRole::text3, 1}, theme);
        layout->addWidget(empty);
        return section;
    }
    auto *list = new QVBoxLayout;
    list->setSpacing(6);
    for (const GlobalProjectActivitySummary *project : rows) {
        auto *row = new ProjectRow(theme, section);
        row->setObjectName(QStringLiteral("projectVisibilityRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(8, 6, 8, 6);
        line->setSpacing(8);
        auto *eye = new EyeButton(hidden, theme, row);
        eye->setObjectName(QStringLiteral("projectVisibilityEye"));
        // The name tells what a click will do, not the present state: a hidden project's eye reads
        // "Show" and the project's name.
        eye->setAccessibleName((hidden ? QStringLiteral("Show ") : QStringLiteral("Hide ")) + project->projectName);
        // The click handler keeps its own copy of the path, because `project` points at a summary
        // owned elsewhere that may be gone by the time of the click.
        const QString path = project->projectPath;
        connect(eye, &QAbstractButton::clicked, this, [this, path] { toggleGlobalProjectVisibility(m_root, path); });
        line->addWidget(eye);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *name = new SingleLineLabel(project->projectName, row);
        setSidebarFont(name, SidebarFontStyle::mono(10, QFont::Medium), theme);
        setSidebarTextColor(name, ThemeColor{ThemeColorRole::text1, 1}, theme);
        auto *pathLine = new SingleLineLabel(project->projectPath, row);
        // Shortening in the middle keeps both the start of the path and the folder name at its end
        // readable.
        pathLine->setElideMode(Qt::ElideMiddle);
        setSidebarFont(pathLine, SidebarFontStyle::mono(8), theme);
        setSidebarTextColor(pathLine, ThemeColor{ThemeColorRole::text3, 1}, theme);
        texts->addWidget(name);
        texts->addWidget(pathLine);
        line->addLayout(texts, 1);
        list->addWidget(row);
    }
    layout->addLayout(list);
    return section;
}

// --- ProjectVisibilityEditorPresenter ---

ProjectVisibilityEditorPresenter &ProjectVisibilityEditorPresenter::ensure(SidebarRootState &root, QWidget *anchor)
{
    auto *presenter = root.findChild<ProjectVisibilityEditorPresenter *>(QString(), Qt::FindDirectChildrenOnly);
    if (!presenter)
        presenter = new ProjectVisibilityEditorPresenter(root);
    // The first anchor stays for as long as it lives; the QPointer turns null when it is
    // destroyed, and the next call then supplies a new one.
    if (!presenter->m_anchor)
        presenter->m_anchor = anchor;
    return *presenter;
}

ProjectVisibilityEditorPresenter::ProjectVisibilityEditorPresenter(SidebarRootState &root)
    : QObject(&root), m_root(root)
{
    connect(&root, &SidebarRootState::changed, this, [this](SidebarRootFields fields) {
        if (fields.contains(SidebarRootField::IsProjectVisibilityEditorPresented))
            follow();
    });
}

void ProjectVisibilityEditorPresenter::follow()
{
    const bool presented = m_root.values().isProjectVisibilityEditorPresented;
    if (!presented) {
        // The deletion is deferred because this can run inside the dialog's own finished signal:
        // Done, reject, finished, flag set to false, follow. Clearing the pointer at once lets a
        // new request make a fresh dialog even before the old one is gone.
        if (m_editor)
            m_editor->deleteLater();
        m_editor.clear();
        return;
    }
    if (m_editor)
        return;
    // Without a living anchor the dialog gets no parent and opens as a window of its own. With
    // one, the window owns the dialog, and m_editor turns null if the window is destroyed.
    QWidget *window = m_anchor ? m_anchor->window() : nullptr;
    m_editor = new ProjectVisibilityEditor(m_root, window);
    // However it closes (Done, Escape, the window's close button) the panel stops asking.
    connect(m_editor, &QDialog::finished, this,
            [this] { m_root.set<SidebarRootField::IsProjectVisibilityEditorPresented>(false); });
    // open returns at once instead of waiting for the dialog, so the outcome arrives only through
    // the finished connection made above.
    m_editor->open();
}

} // namespace qm
