#pragma once

// InspectorOverlay: the band that lies over the panel's modules while an inspector item
// is open: a header with "Back", the item's title (cut in the middle) and a 160-wide
// "Search" field bound to the panel's `inspectorSearchText`, a rule, then the item's
// view. It is as wide as the panel and as tall as its content, on the theme's
// background. "Back" closes the item. The search text is cleared whenever the shown
// item changes (by `searchResetKey`) while the overlay is on screen. An item belongs to
// the project it was opened on, live or in demo mode: it closes when another project
// comes into focus or demo mode turns on or off, and no longer covers the modules with
// what they do not show.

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
    // Where the item was opened: the project in focus, and whether demo mode was on.
    struct OpenedOn {
        std::optional<QString> projectPath;
        bool demoMode = false;
        bool operator==(const OpenedOn &) const = default;
    };

    void syncSearchText();
    void buildContent();
    OpenedOn currentlyOn() const;
    void closeIfItsProjectLeft();

    SidebarRootState &m_root;
    DesktopActions &m_actions;
    std::optional<InspectorItem> m_item;
    std::optional<QString> m_shownKey;
    // Set while an item is open.
    std::optional<OpenedOn> m_openedOn;
    QWidget *m_header;
    QPushButton *m_back;
    SingleLineLabel *m_title;
    QLineEdit *m_search;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
};

} // namespace qm
