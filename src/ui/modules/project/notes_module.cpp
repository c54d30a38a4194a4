/*
 * Keeps a text editor and the store's quick note in step. An edit goes from the editor to the
 * store, and a change made elsewhere comes back through the observation. Both directions compare
 * the texts first, which ends the loop between them. The frame's height is worked out again on
 * layout changes, resizes and refreshes.
 */
#include "ui/modules/project/notes_module.h"

#include "store/dashboard_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/input_field_frame.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/view_observation.h"
#include "ui/sidebar/sidebar_root_state.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextDocument>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>
#include <cmath>

namespace qm {

namespace {

// The outer height of the frame, padding included: 60 less 6 above and 6 below leaves 48 for text.
constexpr int minimumEditorHeight = 60;
constexpr int editorPadding = 6;

class NotesBody : public QWidget {
public:
    explicit NotesBody(SidebarRootState &root) : m_root(root)
    {
        setObjectName(QStringLiteral("notesBody"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_editor = new QPlainTextEdit;
        m_editor->setObjectName(QStringLiteral("quickNoteEditor"));
        m_editor->setAccessibleName(QStringLiteral("Notes"));
        m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_editor->setTabChangesFocus(true);
        // fitHeight() adds up lines and frame padding only, so a document margin would be missing
        // from its sum.
        m_editor->document()->setDocumentMargin(0);
        setSidebarFont(m_editor, SidebarFontStyle::mono(11), root.theme());
        setSidebarTextColor(m_editor, ThemeColor{ThemeColorRole::text1, 1}, root.theme());
        m_frame = new InputFieldFrame(m_editor, QMargins(editorPadding, editorPadding, editorPadding, editorPadding),
                                      root.theme(), this);
        m_frame->setObjectName(QStringLiteral("quickNoteFrame"));
        layout->addWidget(m_frame);

        SidebarStore &store = root.store();
        connect(m_editor, &QPlainTextEdit::textChanged, this, [this, &store] {
            const QString text = m_editor->toPlainText();
            // setPlainText() in refresh() also emits textChanged; this test keeps a note that came
            // from the store from being written back.
            if (text != store.dashboard().quickNote)
                store.set<SidebarStoreField::QuickNote>(text);
        });
        connect(m_editor->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { fitHeight(); });

        auto *observation = new ViewObservation(this, [this] { refresh(); });
        observation->store(store, {SidebarStoreField::QuickNote});
        observation->refreshNow();
    }

protected:
    // A new width can wrap the text into more or fewer lines. Setting the height resizes the body
    // again, but the same width and text give the same height, so it settles.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        fitHeight();
    }

private:
    void refresh()
    {
        const QString &note = m_root.store().dashboard().quickNote;
        // Only a change from elsewhere replaces the text (and its cursor).
        if (m_editor->toPlainText() != note)
            m_editor->setPlainText(note);
        fitHeight();
    }

    // The editor shows its whole text, never less than 60 high.
    void fitHeight()
    {
        const QFontMetricsF metrics(m_editor->font());
        // The layout of a plain text edit gives its height in lines, not pixels, hence the
        // multiplication. At a line spacing of 14.5, five lines make 72.5, rounded up to 73, and
        // 85 with padding; two lines make 41 and are raised to 60.
        const double lines = m_editor->document()->documentLayout()->documentSize().height();
        const int text = int(std::ceil(lines * metrics.lineSpacing()));
        m_frame->setFixedHeight(std::max(minimumEditorHeight, text + 2 * editorPadding));
    }

    SidebarRootState &m_root;
    QPlainTextEdit *m_editor;
    InputFieldFrame *m_frame;
};

} // namespace

QWidget *NotesModuleView::buildBody()
{
    return new NotesBody(root());
}

} // namespace qm
