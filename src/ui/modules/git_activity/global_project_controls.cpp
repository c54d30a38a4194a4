/*
 * Draws and lays out the small capsule controls above the project list, and reports clicks on them
 * without acting on them. A chip measures and paints itself with one shared font choice, so its
 * size hints and its painting agree. The labelled row and the date strip arrange chips in box
 * layouts and rearrange the same widgets when told that the panel is narrow, rather than building
 * new ones. Selection flows one way: a click only emits a signal, and a chip looks selected once
 * the owner passes the choice back through a setter.
 */
#include "ui/modules/git_activity/global_project_controls.h"

#include "ui/kit/row_painting.h"
#include "ui/kit/sidebar_environment.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/text_fitting.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <cmath>

namespace qm {

namespace {

// The switch has no default label, so compilers that check enum switches can point here when a
// range is added. A value that no case covers gets an empty title.
QString rangeTitle(GlobalProjectDateRange range)
{
    switch (range) {
    case GlobalProjectDateRange::today: return QStringLiteral("Today");
    case GlobalProjectDateRange::yesterday: return QStringLiteral("Yesterday");
    case GlobalProjectDateRange::sevenDays: return QStringLiteral("7 Days");
    }
    return {};
}

// The chips of a control row on their capsule.
class ChipCapsule : public QWidget {
public:
    // Keeps a reference to the theme manager, not a copy of its colours, so each repaint reads the
    // current theme. The manager must outlive the widget.
    ChipCapsule(const ThemeManager &manager, QWidget *parent) : QWidget(parent), m_manager(manager) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(RowPainting::withOpacity(m_manager.current().surface, 0.55));
        const QRectF box(rect());
        // A corner radius of half the height makes the ends full half circles at whatever height
        // the chips give the capsule.
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }

private:
    const ThemeManager &m_manager;
};

} // namespace

// --- GlobalActivityChip ---

GlobalActivityChip::GlobalActivityChip(const QString &title, Style style, const ThemeManager &manager, QWidget *parent)
    : QAbstractButton(parent), m_style(style), m_manager(manager)
{
    setText(title);
    setAccessibleName(title);
    // Clicking a chip leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    // Maximum lets a layout squeeze the chip down to minimumSizeHint() but never stretch it past
    // its natural width.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void GlobalActivityChip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setAccessibleDescription(selected ? QStringLiteral("Selected") : QString());
    // Range and mode chips turn bolder when selected, which changes the width of the text, so the
    // layout has to measure again before the repaint.
    updateGeometry();
    update();
}

// Used by both sizeHint() and paintEvent(). If the two chose different weights, the title could be
// shrunk inside a chip measured for the lighter one. Action chips stay medium even if they are
// marked selected.
SidebarFontStyle GlobalActivityChip::fontStyle() const
{
    const bool bold = m_style != Style::action && m_selected;
    return SidebarFontStyle::mono(9, bold ? QFont::DemiBold : QFont::Medium);
}

double GlobalActivityChip::minimumScale() const
{
    return m_style == Style::range ? 0.7 : 0.72;
}

QSize GlobalActivityChip::sizeHint() const
{
    const QFontMetricsF metrics(sidebarFont(fontStyle(), this, m_manager));
    return {int(std::ceil(metrics.horizontalAdvance(text()) + 2 * horizontalPadding)),
            int(std::ceil(metrics.height() + 2 * verticalPadding))};
}

// Scales only the text part of the width, since the padding does not shrink with the font. A range
// chip 56 wide holds 40 of text, so its minimum is 40 * 0.7 + 16 = 44; a mode chip of the same
// width stops at 45 (44.8 rounded up). paintEvent() passes the same scale to the text fitting, so
// the layout never asks for smaller text than the painter will use.
QSize GlobalActivityChip::minimumSizeHint() const
{
    const QSize natural = sizeHint();
    return {int(std::ceil((natural.width() - 2 * horizontalPadding) * minimumScale() + 2 * horizontalPadding)),
            natural.height()};
}

bool GlobalActivityChip::event(QEvent *event)
{
    // A change in the sidebar environment can alter the resolved font and with it the size hints.
    // The event still goes on to the base class.
    if (event->type() == SidebarEnvironment::changeEventType())
        updateGeometry();
    return QAbstractButton::event(event);
}

void GlobalActivityChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity is set before anything is drawn, so the capsule and the title dim together while
    // the button is pressed.
    if (isDown())
        painter.setOpacity(0.5);
    const ThemeDefinition &theme = m_manager.current();
    const QRectF box(rect());
    QColor fill = Qt::transparent;
    QColor textColor = theme.text3;
    switch (m_style) {
    case Style::range:
        fill = m_selected ? theme.surface : QColor(Qt::transparent);
        textColor = m_selected ? theme.text1 : theme.text3;
        break;
    case Style::mode:
        fill = m_selected ? theme.inputBg : QColor(Qt::transparent);
        textColor = m_selected ? theme.text1 : theme.text3;
        break;
    case Style::action:
        fill = RowPainting::withOpacity(theme.surface, 0.8);
        textColor = theme.text2;
        break;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    const QRectF textRect = box.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    // Fitted on each paint against the width the layout really gave, which may lie anywhere
    // between the minimum and the natural width.
    const SingleLineText fitted =
        fitSingleLine(text(), sidebarFont(fontStyle(), this, m_manager), textRect.width(), minimumScale());
    painter.setFont(fitted.font);
    painter.setPen(textColor);
    painter.drawText(textRect, Qt::AlignCenter, fitted.text);
}

// --- GlobalProjectControlRow ---

GlobalProjectControlRow::GlobalProjectControlRow(const QString &title, const QList<GlobalActivityChip *> &chips,
                                                 const ThemeManager &manager, QWidget *parent)
    : QWidget(parent)
{
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_label = new SingleLineLabel(title, this);
    applySidebarSingleLine(m_label, 0.72);
    setSidebarFont(m_label, SidebarFontStyle::mono(9, QFont::Medium), manager);
    setSidebarTextColor(m_label, ThemeColor{ThemeColorRole::text3, 1}, manager);
    m_layout->addWidget(m_label, 0, Qt::AlignVCenter);

    m_capsule = new ChipCapsule(manager, this);
    auto *chipLayout = new QHBoxLayout(m_capsule);
    chipLayout->setContentsMargins(3, 2, 3, 2);
    chipLayout->setSpacing(2);
    for (GlobalActivityChip *chip : chips) {
        // The chips come from the caller but become children of the capsule, which then deletes
        // them. The caller must not delete them as well.
        chip->setParent(m_capsule);
        chipLayout->addWidget(chip);
    }
    m_layout->addWidget(m_capsule, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_layout->addStretch(1);
    // Set to the opposite value first, because setNarrow() returns early when nothing changes.
    // Without this the wide spacing, label width and alignments would not be applied to a new row.
    m_narrow = true;
    setNarrow(false);
}

void GlobalProjectControlRow::setNarrow(bool narrow)
{
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    if (narrow) {
        m_layout->setDirection(QBoxLayout::TopToBottom);
        m_layout->setSpacing(3);
        // setFixedWidth() in the wide branch sets both the minimum and the maximum, so both have
        // to be released here or the label would stay 34 wide above the chips.
        m_label->setMinimumWidth(0);
        m_label->setMaximumWidth(QWIDGETSIZE_MAX);
        m_layout->setAlignment(m_label, Qt::AlignLeft);
        m_layout->setAlignment(m_capsule, Qt::AlignLeft);
    } else {
        m_layout->setDirection(QBoxLayout::LeftToRight);
        m_layout->setSpacing(6);
        // The fixed column makes the capsules of neighbouring rows line up: each starts at 34 + 6
        // = 40, whatever its label says.
        m_label->setFixedWidth(wideLabelWidth);
        m_layout->setAlignment(m_label, Qt::AlignVCenter);
        m_layout->setAlignment(m_capsule, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

// --- GlobalProjectDateControls ---

GlobalProjectDateControls::GlobalProjectDateControls(const ThemeManager &manager, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("globalProjectDateControls"));
    auto *lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 1, 0, 1);
    lines->setSpacing(0);
    m_first = new QHBoxLayout;
    m_first->setSpacing(4);
    m_second = new QHBoxLayout;
    m_second->setSpacing(4);
    lines->addLayout(m_first);
    lines->addLayout(m_second);

    for (GlobalProjectDateRange range : allGlobalProjectDateRanges()) {
        auto *chip = new GlobalActivityChip(rangeTitle(range), GlobalActivityChip::Style::range, manager, this);
        chip->setObjectName(QStringLiteral("globalProjectDateRangeButton:") + rawValue(range));
        // Only reports the click. The chip stays unselected until the owner calls
        // setSelectedRange().
        connect(chip, &QAbstractButton::clicked, this, [this, range] { emit rangeClicked(range); });
        m_first->addWidget(chip);
        // Appended in the order of allGlobalProjectDateRanges(), which setSelectedRange() relies
        // on to match chips to ranges by index.
        m_ranges.append(chip);
    }
    m_history = new GlobalActivityChip(QStringLiteral("History"), GlobalActivityChip::Style::action, manager, this);
    m_history->setObjectName(QStringLiteral("globalProjectHistoryButton"));
    m_history->setToolTip(QStringLiteral("Open History Viewer"));
    connect(m_history, &QAbstractButton::clicked, this, &GlobalProjectDateControls::historyClicked);
    m_share = new GlobalActivityChip(QStringLiteral("Share"), GlobalActivityChip::Style::action, manager, this);
    m_share->setObjectName(QStringLiteral("globalProjectShareButton"));
    m_share->setToolTip(QStringLiteral("Export a shareable activity card"));
    connect(m_share, &QAbstractButton::clicked, this, &GlobalProjectDateControls::shareClicked);
    m_first->addWidget(m_history);
    m_first->addWidget(m_share);
    // Both lines end in a stretch, which setNarrow() counts on when it inserts just before the
    // last item. m_narrow starts out false, matching the arrangement built here.
    m_first->addStretch(1);
    m_second->addStretch(1);
}

void GlobalProjectDateControls::setSelectedRange(GlobalProjectDateRange range)
{
    const QList<GlobalProjectDateRange> &ranges = allGlobalProjectDateRanges();
    for (qsizetype index = 0; index < m_ranges.size(); ++index)
        m_ranges[index]->setSelected(ranges[index] == range);
}

void GlobalProjectDateControls::setNarrow(bool narrow)
{
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    QHBoxLayout *from = narrow ? m_first : m_second;
    QHBoxLayout *to = narrow ? m_second : m_first;
    // Removing a widget from a layout leaves its parent and connections alone, so the same two
    // buttons simply move.
    from->removeWidget(m_history);
    from->removeWidget(m_share);
    // Before the trailing stretch of the line they join.
    to->insertWidget(to->count() - 1, m_history);
    // count() is read again after the first insertion, which keeps History ahead of Share. An
    // empty second line holds only its stretch: History goes in at 0, the count becomes 2, and
    // Share goes in at 1.
    to->insertWidget(to->count() - 1, m_share);
    // The empty second line of the wide strip takes no room.
    static_cast<QBoxLayout *>(layout())->setSpacing(narrow ? 4 : 0);
}

} // namespace qm
