#pragma once

// CollapsibleSubheading: a collapsible subsection inside a card: a header "Worktrees (3)"
// with a chevron (right while collapsed, down while open), and below it the content,
// built only while the subsection is open. A click toggles its key in the panel's set
// of collapsed subsections, which is saved and shared by both panels.

#include <QtWidgets/QWidget>
#include <functional>

QT_BEGIN_NAMESPACE
class QAbstractButton;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class DisclosureChevron;
class SidebarRootState;
class SingleLineLabel;

class CollapsibleSubheading : public QWidget {
    Q_OBJECT
public:
    using ContentBuilder = std::function<QWidget *()>;

    CollapsibleSubheading(SidebarRootState &root, const QString &title, const QString &key, qint64 count,
                          ContentBuilder content, QWidget *parent = nullptr);

    void setCount(qint64 count);
    const QString &key() const { return m_key; }
    bool isCollapsed() const;
    QAbstractButton *headerButton() const { return m_button; }
    SingleLineLabel *label() const { return m_label; }
    DisclosureChevron *chevron() const { return m_chevron; }
    // The content while open; null while collapsed.
    QWidget *content() const { return m_content; }
    // max(header size − 1.5, 9).
    double labelFontSize() const;

private:
    void refresh();

    SidebarRootState &m_root;
    const QString m_title;
    const QString m_key;
    qint64 m_count;
    ContentBuilder m_builder;
    QVBoxLayout *m_layout;
    QAbstractButton *m_button;
    DisclosureChevron *m_chevron;
    SingleLineLabel *m_label;
    QWidget *m_content = nullptr;
};

// "Worktrees (3)".
QString subheadingTitle(const QString &title, qint64 count);

} // namespace qm
