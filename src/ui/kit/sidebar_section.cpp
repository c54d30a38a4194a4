/*
 * Builds a titled card: a header row, an optional line under it, a reserved strip, and a body that
 * a builder callback makes on demand. The header places its labels by hand and reports clicks
 * through the toggle callback; it does not collapse anything itself, so the callback's owner has
 * to call setCollapsed(). Collapsing discards the body and expanding builds a new one, so state
 * worth keeping must live outside the body. Theme changes run restyle(), which derives fonts,
 * colours and spacing again from the manager and the stored title, title colour and collapsed
 * flag.
 */
#include "ui/kit/sidebar_section.h"

#include "ui/kit/context_menu.h"
#include "ui/kit/disclosure_chevron.h"
#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/unpainted_button.h"
#include "ui/kit/view_observation.h"
#include "ui/theme/color_opacity.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// The row's default spacing between the title element and the subtitle.
constexpr int kHeaderSpacing = 8;
// Room kept for a subtitle however long the title: its ellipsis at the smallest scale.
constexpr int kSubtitleMinimumWidth = 12;

// "chevron.right", turned to point down while the card is expanded.
class SectionChevron : public QWidget {
public:
    explicit SectionChevron(QWidget *parent) : QWidget(parent)
    {
        // The chevron sits on top of the header button; without this it would take the clicks
        // meant for the button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void set(double size, const QColor &color, bool expanded)
    {
        m_size = size;
        m_color = color;
        m_expanded = expanded;
        // The width is fixed so that the title does not shift with the chevron's size; the height
        // is rounded up, so a size of 8.5 gets 9 pixels and is not cut off.
        setFixedSize(int(SidebarSection::chevronFrameWidth), int(std::ceil(size)));
        update();
    }
    bool expanded() const { return m_expanded; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintDisclosureChevron(painter, QRectF(rect()).center(), m_size, m_color, m_expanded);
    }

private:
    double m_size = 8;
    QColor m_color;
    bool m_expanded = true;
};

} // namespace

const QString SidebarSection::headerMenuHelp = QStringLiteral("Right-click to edit this module");

// --- SidebarSectionHeader ---

SidebarSectionHeader::SidebarSectionHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sectionHeader"));
    // The chevron and the title; a button when the card can collapse.
    auto *button = new UnpaintedButton(this);
    // Clicking a header leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setObjectName(QStringLiteral("sectionHeaderButton"));
    m_titleElement = button;
    m_chevron = new SectionChevron(button);
    m_title = new SingleLineLabel(button);
    m_title->setObjectName(QStringLiteral("sectionTitle"));
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_title->setMinimumScale(SidebarSection::titleMinimumScale);
    m_subtitle = new SingleLineLabel(this);
    m_subtitle->setObjectName(QStringLiteral("sectionSubtitle"));
    m_subtitle->setMinimumScale(SidebarSection::subtitleMinimumScale);
    m_subtitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The hidden flag doubles as the record that there is no subtitle: sizing, layout and
    // SidebarSection::subtitle() all test it with isVisibleTo().
    m_subtitle->hide();
    m_chevron->hide();
    connect(button, &QAbstractButton::clicked, this, [this] {
        if (m_onToggle)
            m_onToggle();
    });
    // Without a toggle the button still receives presses, but the title must not dim as if it did
    // something.
    connect(button, &QAbstractButton::pressed, this, [this] { setPressed(bool(m_onToggle)); });
    connect(button, &QAbstractButton::released, this, [this] { setPressed(false); });
    // Context menu events go to the button, not to this widget, so eventFilter() picks them up
    // there.
    button->installEventFilter(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// An empty function removes the toggle: the chevron hides and the title moves left into its place.
// The layout is redone here because the header's own size may stay the same, and then no resize
// event would do it.
void SidebarSectionHeader::setToggle(std::function<void()> onToggle)
{
    m_onToggle = std::move(onToggle);
    m_chevron->setVisible(bool(m_onToggle));
    m_titleElement->setCursor(Qt::ArrowCursor);
    layoutChildren();
    updateGeometry();
}

void SidebarSectionHeader::setExpanded(bool expanded)
{
    m_expanded = expanded;
    static_cast<SectionChevron *>(m_chevron)->set(m_chevronSize, m_chevronColor, expanded);
}

void SidebarSectionHeader::setChevron(double size, const QColor &color)
{
    m_chevronSize = size;
    m_chevronColor = color;
    static_cast<SectionChevron *>(m_chevron)->set(size, color, m_expanded);
    layoutChildren();
    updateGeometry();
}

void SidebarSectionHeader::setTitleColor(const QColor &color)
{
    // The undimmed colour is stored, so releasing the button can restore it and a colour set
    // during a press is dimmed at once.
    m_titleColor = color;
    m_title->setColor(m_pressed ? withOpacity(color, 0.5) : color);
}

void SidebarSectionHeader::setHorizontalInset(double inset)
{
    m_inset = inset;
    layoutChildren();
}

void SidebarSectionHeader::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    // Set before setTitleColor() is called, since that reads the flag to choose between full and
    // half opacity.
    m_pressed = pressed;
    // The plain button look: the label at half opacity while pressed.
    setTitleColor(m_titleColor);
    static_cast<SectionChevron *>(m_chevron)->set(m_chevronSize, pressed ? withOpacity(m_chevronColor, 0.5) : m_chevronColor,
                                                  m_expanded);
}

bool SidebarSectionHeader::hasHeaderMenu() const
{
    return bool(SidebarEnvironment::values(this).sectionHeaderMenu);
}

// With NoContextMenu Qt leaves the event to the parent widget, so a right click on a header
// without a menu can still open one further up. With the default policy the event reaches the
// button and so eventFilter(). Runs again whenever the environment announces a change.
void SidebarSectionHeader::updateHeaderMenu()
{
    const bool hasMenu = hasHeaderMenu();
    m_titleElement->setToolTip(hasMenu ? SidebarSection::headerMenuHelp : QString());
    m_titleElement->setContextMenuPolicy(hasMenu ? Qt::DefaultContextMenu : Qt::NoContextMenu);
}

// Adds up the parts at their natural widths, with the subtitle capped at its maximum. A subtitle
// 30 wide, if under the cap, adds 38 with its spacing. The chevron counts only while there is a
// toggle.
QSize SidebarSectionHeader::sizeHint() const
{
    const int chevron = m_onToggle ? int(SidebarSection::chevronFrameWidth + SidebarSection::chevronTitleSpacing) : 0;
    const QSize title = m_title->sizeHint();
    const QSize subtitle = m_subtitle->isVisibleTo(this) ? m_subtitle->sizeHint() : QSize();
    const int subtitleWidth = subtitle.isValid() ? kHeaderSpacing + std::min(subtitle.width(), int(SidebarSection::subtitleMaximumWidth)) : 0;
    const int height = std::max({title.height(), subtitle.isValid() ? subtitle.height() : 0,
                                 m_onToggle ? m_chevron->height() : 0});
    return QSize(int(2 * m_inset) + chevron + title.width() + subtitleWidth, height);
}

QSize SidebarSectionHeader::minimumSizeHint() const
{
    // A width of 0 lets the card become narrower than its title; layoutChildren() then squeezes
    // the labels. The height is not given up.
    return QSize(0, sizeHint().height());
}

void SidebarSectionHeader::relayout()
{
    layoutChildren();
    updateGeometry();
}

void SidebarSectionHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

// Gives the title its natural width, less only what the chevron and a minimal subtitle need, and
// the subtitle what remains. With 200 available, no chevron and a title wanting 190, the reserve
// is 8 + 12, so the title gets 180 and the subtitle 12, starting at 188. With a title of 100, the
// subtitle has 92 to use. The inner max keeps the clamp's upper bound from falling below 0 in a
// very narrow header, where std::clamp would be undefined.
void SidebarSectionHeader::layoutChildren()
{
    const int h = height();
    const int left = int(std::round(m_inset));
    const int available = std::max(0, width() - 2 * left);
    const bool hasSubtitle = m_subtitle->isVisibleTo(this);
    const int chevronPart = m_onToggle ? int(SidebarSection::chevronFrameWidth + SidebarSection::chevronTitleSpacing) : 0;
    const int subtitleReserve = hasSubtitle ? kHeaderSpacing + kSubtitleMinimumWidth : 0;

    // The title is offered the width first.
    const int titleWidth =
        std::clamp(m_title->sizeHint().width(), 0, std::max(0, available - chevronPart - subtitleReserve));
    const int elementWidth = chevronPart + titleWidth;
    m_titleElement->setGeometry(left, 0, elementWidth, h);
    // The chevron and the title are children of the button, so their positions count from its left
    // edge, not from the header's.
    if (m_onToggle)
        m_chevron->move(0, (h - m_chevron->height()) / 2);
    m_title->setGeometry(chevronPart, 0, titleWidth, h);

    if (hasSubtitle) {
        const int room = std::max(0, available - elementWidth - kHeaderSpacing);
        const int subtitleWidth =
            std::min({m_subtitle->sizeHint().width(), int(SidebarSection::subtitleMaximumWidth), room});
        // Placed from the right end, so a short subtitle lines up with the trailing inset and the
        // slack falls between it and the title.
        m_subtitle->setGeometry(left + available - subtitleWidth, 0, subtitleWidth, h);
    }
}

bool SidebarSectionHeader::event(QEvent *event)
{
    if (event->type() == SidebarEnvironment::changeEventType())
        updateHeaderMenu();
    return QWidget::event(event);
}

bool SidebarSectionHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_titleElement && event->type() == QEvent::ContextMenu) {
        // The menu is looked up at the moment of the click, so the entries come from the
        // environment then in force.
        const SidebarSectionHeaderMenu fill = SidebarEnvironment::values(this).sectionHeaderMenu;
        if (!fill)
            return false;
        showContextMenu(*this, static_cast<QContextMenuEvent *>(event)->globalPos(), [&fill](QMenu &menu) {
            menu.setObjectName(QStringLiteral("sectionHeaderMenu"));
            fill(menu);
        });
        // Consumes the event, so neither the button nor a parent opens a second menu for the same
        // click.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- SidebarSection ---

SidebarSection::SidebarSection(const QString &title, QWidget *parent)
    : SidebarSection(title, ThemeManager::shared(), parent)
{
}

SidebarSection::SidebarSection(const QString &title, const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager), m_title(title)
{
    setObjectName(QStringLiteral("sidebarSection"));
    setAccessibleName(title);
    m_layout = new QVBoxLayout(this);
    m_header = new SidebarSectionHeader(this);
    m_header->title()->setText(title);
    m_header->titleElement()->setAccessibleName(title);
    m_layout->addWidget(m_header);
    m_reservedStrip = new QWidget(this);
    m_reservedStrip->setObjectName(QStringLiteral("sectionReservedStrip"));
    m_reservedStrip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_reservedStrip->setFixedHeight(0);
    m_reservedStrip->hide();
    m_layout->addWidget(m_reservedStrip);
    m_themeObservation = new ViewObservation(this, [this] { restyle(); });
    m_themeObservation->theme(manager);
    // The header and the strip must exist by now, because restyle() sets the header's fonts and
    // the layout's margins.
    restyle();
    m_header->updateHeaderMenu();
}

SidebarSection::~SidebarSection() = default;

QString SidebarSection::title() const
{
    return m_title;
}

void SidebarSection::setTitle(const QString &title)
{
    m_title = title;
    setAccessibleName(title);
    m_header->titleElement()->setAccessibleName(title);
    // Upper-case headers show the title in capitals; the accessible name keeps its case.
    m_header->title()->setText(m_manager.settings().uppercaseHeaders ? title.toUpper() : title);
    m_header->title()->setAccessibleName(title);
    m_header->updateGeometry();
}

// Tests the label's own hidden flag relative to the header, so the answer is right even while the
// card is not on screen. An empty string that was set is still a subtitle and differs from
// nullopt.
std::optional<QString> SidebarSection::subtitle() const
{
    if (!m_header->subtitle()->isVisibleTo(m_header))
        return std::nullopt;
    return m_header->subtitle()->text();
}

void SidebarSection::setSubtitle(const std::optional<QString> &subtitle)
{
    SingleLineLabel *label = m_header->subtitle();
    if (subtitle == this->subtitle())
        return;
    label->setText(subtitle.value_or(QString()));
    label->setVisible(subtitle.has_value());
    m_header->relayout();
}

void SidebarSection::setTitleColor(ThemeColor color)
{
    // Keeps the role, not the colour it stands for now, so restyle() resolves it again under the
    // next theme. A fixed QColor stays the same across themes.
    m_titleColor = color;
    m_header->setTitleColor(titleColor());
}

void SidebarSection::setTitleColor(const QColor &fixed)
{
    m_titleColor = fixed;
    m_header->setTitleColor(titleColor());
}

QColor SidebarSection::titleColor() const
{
    if (const auto *role = std::get_if<ThemeColor>(&m_titleColor))
        return role->resolved(m_manager.current());
    return std::get<QColor>(m_titleColor);
}

void SidebarSection::setCollapseToggle(std::function<void()> onToggle)
{
    m_header->setToggle(std::move(onToggle));
}

bool SidebarSection::hasCollapseToggle() const
{
    return m_header->hasToggle();
}

void SidebarSection::setCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    // The flag changes first because ensureBody() does nothing while it is set. The signal comes
    // last, when the old body is gone from the layout or the new one has been tried.
    m_collapsed = collapsed;
    m_header->setExpanded(!collapsed);
    applyLayoutMetrics();
    if (collapsed)
        dropBody();
    else
        ensureBody();
    emit collapsedChanged(collapsed);
}

void SidebarSection::setHeaderLine(QWidget *line)
{
    // The card owns its header line: a new one replaces and destroys the old, and null just
    // removes it.
    delete m_headerLine.data();
    m_headerLine = line;
    if (line)
        m_layout->insertWidget(m_layout->indexOf(m_header) + 1, line);
}

void SidebarSection::setReservedStripHeight(int height)
{
    // Negative heights count as 0. At 0 the strip is hidden as well, since a visible strip of no
    // height would still cost the layout one extra spacing.
    height = std::max(height, 0);
    if (height == reservedStripHeight())
        return;
    m_reservedStrip->setFixedHeight(height);
    m_reservedStrip->setVisible(height > 0);
}

int SidebarSection::reservedStripHeight() const
{
    return m_reservedStrip->isVisibleTo(this) ? m_reservedStrip->height() : 0;
}

int SidebarSection::reservedStripTop() const
{
    // Summed from margin, header hint and spacing, not read from the strip's position, so it holds
    // while the strip is hidden or the layout has not run yet.
    return m_layout->contentsMargins().top() + m_header->sizeHint().height() + m_layout->spacing();
}

void SidebarSection::setBodyBuilder(BodyBuilder builder)
{
    // The old body goes before its builder is replaced, since ensureBody() keeps a body that
    // exists. An empty builder leaves the card without one.
    dropBody();
    m_bodyBuilder = std::move(builder);
    ensureBody();
}

// Builds the body if the card is expanded, has a builder and has no body yet; otherwise it does
// nothing, so it can be called at any time. A builder that returns null is asked again at the next
// call.
void SidebarSection::ensureBody()
{
    if (m_collapsed || m_body || !m_bodyBuilder)
        return;
    // A card of a hidden tab builds its body when it is first shown.
    if (!isWindow() && !isVisibleTo(window()))
        return;
    m_body = m_bodyBuilder();
    if (!m_body)
        return;
    // The parent is set before the change is announced, so that the body looks up its environment
    // through this card. Changing the parent also hides a widget, which is why show() follows.
    m_body->setParent(this);
    // A body is built apart from the card: what it built before it came here restyles
    // for the card's text size and scope.
    SidebarEnvironment::announceChange(m_body);
    m_layout->addWidget(m_body);
    m_body->show();
}

void SidebarSection::dropBody()
{
    if (!m_body)
        return;
    QWidget *body = m_body;
    // Cleared at once, so a new body can be built while the old one waits for deletion.
    // deleteLater() lets a handler inside the old body finish if it was what led here.
    m_body = nullptr;
    m_layout->removeWidget(body);
    body->hide();
    body->deleteLater();
}

void SidebarSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Catches up on a body that ensureBody() put off while the card or one of its ancestors was
    // hidden.
    ensureBody();
}

SingleLineLabel *SidebarSection::titleLabel() const
{
    return m_header->title();
}

SingleLineLabel *SidebarSection::subtitleLabel() const
{
    return m_header->subtitle();
}

bool SidebarSection::hasCardBackground() const
{
    return m_manager.settings().moduleBgEnabled;
}

double SidebarSection::headerFontSize() const
{
    return m_manager.settings().moduleHeaderFontSize;
}

double SidebarSection::chevronSize() const
{
    // Three less than the header's font size, but at least 6: a header of 11 gets 8, one of 8 gets
    // 6.
    return std::max(headerFontSize() - 3, 6.0);
}

// With a card background the layout's padding insets everything; without one the body runs to the
// edges and only the header keeps an inset of its own.
void SidebarSection::applyLayoutMetrics()
{
    const int padding = hasCardBackground() ? int(cardPadding) : 0;
    m_layout->setContentsMargins(padding, padding, padding, padding);
    m_layout->setSpacing(m_collapsed ? 0 : int(expandedSpacing));
    m_header->setHorizontalInset(hasCardBackground() ? 0 : flushHeaderInset);
}

void SidebarSection::restyle()
{
    const ThemeSettings &settings = m_manager.settings();
    const ThemeDefinition &theme = m_manager.current();
    const double size = headerFontSize();
    applyLayoutMetrics();

    SingleLineLabel *title = m_header->title();
    title->setTextFont(sidebarFont(SidebarFontStyle::fixed(size, QFont::Medium), this, m_manager));
    title->setLetterSpacing(settings.uppercaseHeaders ? 0.6 : 0);
    // Set again because the upper-case setting may have changed; m_title keeps the original case,
    // so capitals can be undone.
    title->setText(settings.uppercaseHeaders ? m_title.toUpper() : m_title);
    m_header->setTitleColor(titleColor());

    SingleLineLabel *subtitle = m_header->subtitle();
    subtitle->setTextFont(sidebarFont(SidebarFontStyle::fixed(size, QFont::Normal), this, m_manager));
    subtitle->setColor(withOpacity(theme.text3, 0.85));

    m_header->setChevron(chevronSize(), withOpacity(theme.text3, 0.75));
    m_header->setExpanded(!m_collapsed);
    // New fonts change the labels' size hints without resizing the header, so its children have to
    // be placed again here.
    m_header->relayout();
    update();
}

void SidebarSection::paintEvent(QPaintEvent *)
{
    if (!hasCardBackground())
        return;
    QPainter painter(this);
    const QRectF card = QRectF(rect());
    Theme::cardFill(painter, card, m_manager);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath border;
    // The 0.5 line lies inside the card's edge.
    border.addRoundedRect(card.adjusted(0.25, 0.25, -0.25, -0.25), Theme::cardCornerRadius - 0.25,
                          Theme::cardCornerRadius - 0.25);
    // A pen of 0.5 reaches 0.25 to each side of the path. With the path moved in by 0.25 the line
    // covers 0 to 0.5 from the edge, and the radius shrinks by as much to keep the corners
    // concentric.
    painter.setPen(QPen(m_manager.current().border, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(border);
}

} // namespace qm
