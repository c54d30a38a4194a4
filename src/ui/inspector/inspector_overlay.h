#pragma once

// InspectorOverlay: the band that lies over the panel's modules while an inspector item
// is open: a header with "Back", the item's title (cut in the middle) and a 160-wide
// "Search" field bound to the panel's `inspectorSearchText`, a rule, then the item's
// view. It is as wide as the panel and as tall as its content, on the theme's
// background. "Back" closes the item. The search text is cleared whenever the shown
// item changes (by `searchResetKey`) while the overlay is on screen.

#include "models/inspector_item.h"

#include <QtWidgets/QWidget>
#include <optional>

QT_BEGIN_NAMESPACE
class QLineEdit;
class QPushButton;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class DesktopActions;
class SidebarRootState;
class SingleLineLabel;

class InspectorOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int searchFieldWidth = 160;

    InspectorOverlay(SidebarRootState &root, DesktopActions &actions, QWidget *parent = nullptr);

    // Shows `item`; the first item after the overlay came on screen keeps the search text.
    void setItem(const InspectorItem &item);
    const std::optional<InspectorItem> &item() const { return m_item; }
    // The overlay left the screen: the next item shown is a first one again.
    void resetShownKey() { m_shownKey.reset(); }

    QPushButton *backButton() const { return m_back; }
    SingleLineLabel *titleLabel() const { return m_title; }
    QLineEdit *searchField() const { return m_search; }
    QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void syncSearchText();
    void buildContent();

    SidebarRootState &m_root;
    DesktopActions &m_actions;
    std::optional<InspectorItem> m_item;
    std::optional<QString> m_shownKey;
    QWidget *m_header;
    QPushButton *m_back;
    SingleLineLabel *m_title;
    QLineEdit *m_search;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
};

} // namespace qm
