#pragma once

// GlobalProjectSubheading: the "By Project" subsection of the Git Activity card: a
// header line (its chevron and "By Project (3)" toggle the subsection; "Visibility"
// opens the project visibility editor), the Filter and Sort rows, which stay while the
// subsection is collapsed, and the given content (the project rows), shown only while
// it is open. A right click on the header or the rows of chips offers "Edit Project
// Visibility".

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QAbstractButton;
class QPushButton;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class DisclosureChevron;
class GlobalActivityChip;
class GlobalProjectControlRow;
class SidebarRootState;
class SingleLineLabel;
class ViewObservation;

class GlobalProjectSubheading : public QWidget {
    Q_OBJECT
public:
    static const QString key;

    // Takes `content` over.
    GlobalProjectSubheading(SidebarRootState &root, QWidget *content, QWidget *parent = nullptr);

    void setCount(qsizetype count);
    // The control rows stack their labels.
    void setNarrow(bool narrow);
    bool isCollapsed() const;

    QAbstractButton *toggleButton() const { return m_toggle; }
    SingleLineLabel *titleLabel() const { return m_title; }
    QPushButton *visibilityButton() const { return m_visibility; }
    GlobalProjectControlRow *filterRow() const { return m_filterRow; }
    GlobalProjectControlRow *sortRow() const { return m_sortRow; }
    QWidget *content() const { return m_content; }
    QList<GlobalActivityChip *> filterChips() const { return m_filterChips; }
    QList<GlobalActivityChip *> sortChips() const { return m_sortChips; }

signals:
    // The subsection opened or closed.
    void collapsedChanged(bool collapsed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void presentEditor();

    SidebarRootState &m_root;
    QVBoxLayout *m_layout;
    QWidget *m_block;
    QAbstractButton *m_toggle;
    DisclosureChevron *m_chevron;
    SingleLineLabel *m_title;
    QPushButton *m_visibility;
    GlobalProjectControlRow *m_filterRow;
    GlobalProjectControlRow *m_sortRow;
    QList<GlobalActivityChip *> m_filterChips;
    QList<GlobalActivityChip *> m_sortChips;
    QWidget *m_content;
    qsizetype m_count = 0;
    bool m_collapsed = false;
};

} // namespace qm
