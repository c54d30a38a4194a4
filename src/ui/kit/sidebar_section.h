#pragma once

// SidebarSection: the card every module is drawn in. A header row (an optional
// collapse chevron with the title, a flexible gap, an optional subtitle) over the
// module's body. The card keeps no collapse state of its own: its owner says whether
// it is collapsed and what a click on the header does. The body is built by the
// owner's builder only while the card is expanded and shown, and is deleted when the
// card collapses, so a collapsed card costs nothing.
//
// The look follows the theme manager, read at every restyle: with the card background
// on, the card is padded 12 on a rounded card fill with a thin border and its header is
// flush; otherwise it has no padding, fill or border and its header is inset 2 on each
// side. Header texts use the fixed fonts (header size, upper case and tracking from
// the settings); a title shrinks to 72 % before it is cut, a subtitle to 66 % within
// 130 px, and the title keeps its width before the subtitle does.
//
// Under the header row the owner may put a line of its own (setHeaderLine) that shows
// also while the card is collapsed: what became of something the user did from the
// collapsed card's menu, where no body is there to say it.
//
// A context menu on the title comes from the sidebar environment's section header
// menu (set by the card's owner around it); with one, the title also carries the help
// text "Right-click to edit this module".

#include "ui/theme/theme_color.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <functional>
#include <optional>
#include <variant>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class SingleLineLabel;
class SidebarSectionHeader;
class ThemeManager;
class ViewObservation;

class SidebarSection : public QWidget {
    Q_OBJECT
public:
    static constexpr double cardPadding = 12;
    static constexpr double expandedSpacing = 10;
    static constexpr double flushHeaderInset = 2;
    static constexpr double titleMinimumScale = 0.72;
    static constexpr double subtitleMinimumScale = 0.66;
    static constexpr double subtitleMaximumWidth = 130;
    static constexpr double chevronFrameWidth = 10;
    static constexpr double chevronTitleSpacing = 5;
    static const QString headerMenuHelp;

    using BodyBuilder = std::function<QWidget *()>;

    explicit SidebarSection(const QString &title, QWidget *parent = nullptr);
    SidebarSection(const QString &title, const ThemeManager &manager, QWidget *parent = nullptr);
    ~SidebarSection() override;

    QString title() const;
    void setTitle(const QString &title);
    std::optional<QString> subtitle() const;
    void setSubtitle(const std::optional<QString> &subtitle);
    // The theme's text3 unless set.
    void setTitleColor(ThemeColor color);
    void setTitleColor(const QColor &fixed);
    QColor titleColor() const;

    // Without a toggle the header is not clickable and shows no chevron.
    void setCollapseToggle(std::function<void()> onToggle);
    bool hasCollapseToggle() const;
    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);

    // The builder of the body; the card builds it now when expanded and shown, later
    // otherwise. The card owns the body.
    void setBodyBuilder(BodyBuilder builder);
    // The body built by the builder; null while collapsed or not yet built.
    QWidget *body() const { return m_body; }
    // Builds the body now if the card is expanded and has none.
    void ensureBody();

    // Takes `line` over and puts it under the header row, above the body; the owner
    // shows and hides it.
    void setHeaderLine(QWidget *line);

    // Room kept between the header and the body for controls that the card's owner lays
    // over it (the edit-mode text-size controls), so they cover nothing; 0 keeps none.
    void setReservedStripHeight(int height);
    int reservedStripHeight() const;
    // Where that room starts, from the card's top edge.
    int reservedStripTop() const;

    SidebarSectionHeader *header() const { return m_header; }
    SingleLineLabel *titleLabel() const;
    SingleLineLabel *subtitleLabel() const;
    bool hasCardBackground() const;
    // The header's font size from the settings.
    double headerFontSize() const;
    // max(header size − 3, 6).
    double chevronSize() const;

    void restyle();

signals:
    void collapsedChanged(bool collapsed);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void dropBody();
    void applyLayoutMetrics();

    const ThemeManager &m_manager;
    QString m_title;
    QVBoxLayout *m_layout;
    SidebarSectionHeader *m_header;
    // Its owner may keep it, or delete it first.
    QPointer<QWidget> m_headerLine;
    QWidget *m_reservedStrip;
    std::variant<ThemeColor, QColor> m_titleColor = ThemeColor{ThemeColorRole::text3, 1};
    bool m_collapsed = false;
    BodyBuilder m_bodyBuilder;
    QWidget *m_body = nullptr;
    ViewObservation *m_themeObservation;
};

// The header row of a card: chevron and title (a button when the card can collapse),
// subtitle at the trailing end. Laid out by hand so that the title is offered the
// width first.
class SidebarSectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit SidebarSectionHeader(QWidget *parent = nullptr);

    SingleLineLabel *title() const { return m_title; }
    SingleLineLabel *subtitle() const { return m_subtitle; }
    QWidget *titleElement() const { return m_titleElement; }
    QWidget *chevron() const { return m_chevron; }

    void setToggle(std::function<void()> onToggle);
    bool hasToggle() const { return bool(m_onToggle); }
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    void setChevron(double size, const QColor &color);
    void setTitleColor(const QColor &color);
    void setHorizontalInset(double inset);
    // Reads the environment's header menu: the title's help text and context menu.
    void updateHeaderMenu();
    void relayout();
    bool hasHeaderMenu() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutChildren();
    void setPressed(bool pressed);

    QWidget *m_titleElement;
    QWidget *m_chevron;
    SingleLineLabel *m_title;
    SingleLineLabel *m_subtitle;
    std::function<void()> m_onToggle;
    bool m_expanded = true;
    bool m_pressed = false;
    double m_inset = 0;
    double m_chevronSize = 8;
    QColor m_chevronColor;
    QColor m_titleColor;
};

} // namespace qm
