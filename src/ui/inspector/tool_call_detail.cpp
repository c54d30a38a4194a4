/*
 * Builds one card from a single entry: the constructor creates every child widget in a vertical
 * layout, and paintEvent draws the shadow, fill and outline behind them. The entry is copied into
 * the widget, but the actions and the theme are held by reference and must outlive it. The
 * constructor picks the text colours, while the card's own colours are read from the current theme
 * at each paint. Fact rows are tied together by object names: addFact sets them and factValue
 * searches for them.
 */
#include "ui/inspector/tool_call_detail.h"

#include "base/icu_date_text.h"
#include "platform/gui/desktop_actions.h"
#include "search/global_search_results.h"
#include "ui/kit/agent_colors.h"
#include "ui/kit/sidebar_button_style.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/soft_shadow.h"
#include "ui/kit/wrapped_label.h"
#include "ui/modules/agent/tool_call_timeline_model.h"
#include "ui/theme/adaptive_colors.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_catalog.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace qm {

namespace {

constexpr double kBadgeRadius = 4;
constexpr double kBadgeFillOpacity = 0.12;
constexpr double kStrokeWidth = 0.75;

// The outcome's word on a pale rounded fill of its colour.
class StatusBadge : public QLabel {
public:
    StatusBadge(const QString &word, const QColor &color, QWidget *parent) : QLabel(word, parent), m_color(color)
    {
        // The margins count towards the label's size, so the fill, drawn over the whole rect,
        // reaches 6 pixels past the word at each side and 2 above and below.
        setContentsMargins(6, 2, 6, 2);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, color);
        setPalette(palette);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // This painter must end with its block, before QLabel::paintEvent opens its own: a
            // widget can have only one active painter at a time. Filling first also keeps the word
            // on top.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QColor fill = m_color;
            fill.setAlphaF(float(kBadgeFillOpacity));
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(QRectF(rect()), kBadgeRadius, kBadgeRadius);
        }
        QLabel::paintEvent(event);
    }

private:
    QColor m_color;
};

// Matching by id covers the light and the dark variant; paintEvent uses the answer to choose how
// the card is filled.
bool isNativeLiquidGlass(const ThemeDefinition &theme)
{
    return theme.id == ThemeCatalog::nativeLiquidGlassLight().id || theme.id == ThemeCatalog::nativeLiquidGlassDark().id;
}

// Labels draw with WindowText and buttons with ButtonText, so setting these roles together lets
// one helper serve both. Without a colour group, setColor writes all groups, so an inactive window
// keeps the same colour.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

} // namespace

QColor toolCallDetailStatusColor(ToolCallStatus status)
{
    const AccentColors system = systemAccentColors(false);
    switch (status) {
    case ToolCallStatus::succeeded: return system.green;
    case ToolCallStatus::failed: return system.red;
    // Leaves the switch for the yellow below, which a value outside the enum also gets.
    case ToolCallStatus::unknown: break;
    }
    return system.yellow;
}

QString toolCallDetailCopyText(const ToolCallTimelineEntry &entry)
{
    return entry.toolName + QStringLiteral(": ") + entry.detail;
}

QString toolCallDetailTimeText(Date date, const QLocale &locale)
{
    // The letters are an ICU skeleton, not a fixed pattern: the locale decides order and
    // punctuation, and `j` takes its usual clock, so five past three in the afternoon is "3:05"
    // with PM in American English and "15:05" in German.
    return IcuDateText::format("yMMMdjmmss", date, locale);
}

ToolCallDetail::ToolCallDetail(const ToolCallTimelineEntry &entry, DesktopActions &actions,
                               const ThemeManager &theme, QWidget *parent)
    : QWidget(parent), m_entry(entry), m_actions(actions), m_theme(theme)
{
    setObjectName(QStringLiteral("toolCallDetail"));
    setAccessibleName(QStringLiteral("Tool call ") + entry.toolName);
    const ThemeDefinition &current = theme.current();
    const QColor secondary = adaptiveSecondary(current.prefersDark);

    auto *outer = new QVBoxLayout(this);
    // 8 + 12 = 20 pixels on each side: the card begins 8 in, as cardRect computes from the same
    // constant, and the content starts 12 inside it. The shadow is drawn into the outer 8.
    outer->setContentsMargins(outerPadding + cardPadding, outerPadding + cardPadding, outerPadding + cardPadding,
                              outerPadding + cardPadding);
    outer->setSpacing(8);

    auto *caption = new QLabel(QStringLiteral("TOOL CALL"), this);
    caption->setObjectName(QStringLiteral("toolCallDetailCaption"));
    setSidebarFont(caption, SidebarFontStyle::display(9, QFont::DemiBold), theme);
    // The spacing is added to the font setSidebarFont has just given the caption, so this step has
    // to come after it.
    QFont captionFont = caption->font();
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    caption->setFont(captionFont);
    setTextColor(caption, secondary);
    outer->addWidget(caption);

    auto *title = new QHBoxLayout;
    title->setSpacing(8);
    m_name = new WrappedLabel(entry.toolName, this);
    m_name->setObjectName(QStringLiteral("toolCallDetailName"));
    m_name->setAccessibleName(entry.toolName);
    m_name->setWordWrap(true);
    setSidebarFont(m_name, SidebarFontStyle::display(13, QFont::DemiBold), theme);
    setTextColor(m_name, current.text1);
    const QColor status = toolCallDetailStatusColor(entry.status);
    m_badge = new StatusBadge(toolCallStatusBadge(entry.status), status, this);
    m_badge->setObjectName(QStringLiteral("toolCallDetailStatus"));
    m_badge->setAccessibleName(toolCallStatusBadge(entry.status));
    setSidebarFont(m_badge, SidebarFontStyle::mono(10, QFont::Bold), theme);
    title->addWidget(m_name, 0, Qt::AlignVCenter);
    title->addWidget(m_badge, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which keeps the badge next to the name instead of
    // spreading the two apart.
    title->addStretch(1);
    outer->addLayout(title);

    // An empty detail gets no label and no gap in the layout; m_detail stays null, so callers of
    // detailLabel() must check it.
    if (!entry.detail.isEmpty()) {
        m_detail = new WrappedLabel(entry.detail, this);
        m_detail->setObjectName(QStringLiteral("toolCallDetailText"));
        m_detail->setAccessibleName(entry.detail);
        m_detail->setWordWrap(true);
        // Without this, QLabel guesses the format, and a detail that holds markup such as <b>
        // could be rendered instead of shown as written.
        m_detail->setTextFormat(Qt::PlainText);
        m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
        setSidebarFont(m_detail, SidebarFontStyle::mono(11), theme);
        setTextColor(m_detail, current.text1);
        outer->addWidget(m_detail);
    }

    auto *rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("toolCallDetailDivider"));
    rule->setFixedHeight(1);
    // A plain QFrame has no frame shape and draws nothing itself; the line is its background,
    // filled with the Window colour set below.
    rule->setAutoFillBackground(true);
    QPalette rulePalette = rule->palette();
    rulePalette.setColor(QPalette::Window, current.border);
    rule->setPalette(rulePalette);
    outer->addWidget(rule);

    auto *facts = new QVBoxLayout;
    facts->setSpacing(3);
    // Kept in a local because addFact takes the colour by pointer, where null means the theme's
    // text colour.
    const QColor source = agentSourceTextColor(entry.source);
    QList<QLabel *> labels{
        addFact(facts, QStringLiteral("Source"), GlobalSearchResults::agentLabel(entry.source), &source),
        addFact(facts, QStringLiteral("Time"), toolCallDetailTimeText(entry.timestamp), nullptr)};
    if (entry.cwd)
        labels.append(addFact(facts, QStringLiteral("CWD"), *entry.cwd, nullptr));
    // The values line up; a text size that makes a label wider than the box widens it
    // rather than cutting the label.
    int labelWidth = factLabelWidth;
    // sizeHint depends on the font, which addFact has already set. Hints of 40 and 25 leave the
    // width at 60; hints of 40 and 72 give both labels 72.
    for (const QLabel *label : labels)
        labelWidth = std::max(labelWidth, label->sizeHint().width());
    for (QLabel *label : labels)
        label->setFixedWidth(labelWidth);
    outer->addLayout(facts);

    m_copy = new QPushButton(QStringLiteral("Copy Detail"), this);
    m_copy->setObjectName(QStringLiteral("toolCallDetailCopy"));
    m_copy->setAccessibleName(QStringLiteral("Copy Detail"));
    SidebarButtonStyle::apply(m_copy);
    setSidebarFont(m_copy, SidebarFontStyle::display(11), theme);
    setTextColor(m_copy, current.text1);
    // The lambda reads m_entry, not the constructor's parameter, since the caller's entry may be
    // gone by the time of a click.
    connect(m_copy, &QPushButton::clicked, this, [this] { m_actions.copyText(toolCallDetailCopyText(m_entry)); });
    outer->addWidget(m_copy, 0, Qt::AlignLeft);
}

QLabel *ToolCallDetail::addFact(QVBoxLayout *facts, const QString &label, const QString &value, const QColor *color)
{
    const ThemeDefinition &current = m_theme.current();
    auto *row = new QWidget(this);
    // factValue looks the row up by this prefix plus the label, so both must change together, and
    // each label may be used for one row only.
    row->setObjectName(QStringLiteral("toolCallDetailFact:") + label);
    row->setAccessibleName(label);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *title = new QLabel(label, row);
    setSidebarFont(title, SidebarFontStyle::display(10, QFont::Medium), m_theme);
    setTextColor(title, adaptiveSecondary(current.prefersDark));
    // A long folder keeps its start and end on one line.
    auto *text = new SingleLineLabel(value, row);
    text->setObjectName(QStringLiteral("toolCallDetailFactValue"));
    text->setElideMode(Qt::ElideMiddle);
    text->setMinimumScale(1);
    setSidebarFont(text, SidebarFontStyle::mono(10), m_theme);
    text->setColor(color ? *color : current.text1);
    layout->addWidget(title);
    // The stretch gives the value all the width the fixed label leaves.
    layout->addWidget(text, 1);
    facts->addWidget(row);
    return title;
}

SingleLineLabel *ToolCallDetail::factValue(const QString &label) const
{
    // Searches in two steps because the value labels share one object name: first the row, which
    // is unique by its label, then the value inside it.
    const auto *row = findChild<QWidget *>(QStringLiteral("toolCallDetailFact:") + label);
    return row ? row->findChild<SingleLineLabel *>(QStringLiteral("toolCallDetailFactValue")) : nullptr;
}

QColor ToolCallDetail::cardFillColor() const
{
    const ThemeDefinition &current = m_theme.current();
    QColor fill = current.surface;
    // Scales the surface's own alpha instead of replacing it: on a glass theme an opaque surface
    // ends at 0.82 and one at 0.5 ends at 0.41.
    fill.setAlphaF(float(fill.alphaF() * (current.isGlass ? 0.82 : 0.98)));
    return fill;
}

QRectF ToolCallDetail::cardRect() const
{
    // A widget of 300 by 200 gives a card of 284 by 184 at (8, 8).
    return QRectF(rect()).adjusted(outerPadding, outerPadding, -outerPadding, -outerPadding);
}

void ToolCallDetail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    QPainterPath shape;
    shape.addRoundedRect(card, cornerRadius, cornerRadius);
    // Drawn first so that the fill covers the part under the card. The alpha is int(20.4), that is
    // 20 of 255.
    paintSoftShadow(painter, shape, QColor(0, 0, 0, int(0.08 * 255)), 10, QPointF(0, 4));
    // Theme::cardFill gets the plain rectangle, the other branch the rounded path. A glass theme
    // with another id takes the flat fill at 0.82.
    if (isNativeLiquidGlass(m_theme.current()))
        Theme::cardFill(painter, card, m_theme);
    else
        painter.fillPath(shape, cardFillColor());
    QColor stroke = m_theme.current().text1;
    stroke.setAlphaF(float(stroke.alphaF() * 0.1));
    painter.setPen(QPen(stroke, kStrokeWidth));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so half of the 0.75 stroke would fall outside the card. Moving
    // the path in by 0.375 and reducing the radius from 10 to 9.625 puts the stroke's outer edge
    // on the card's edge.
    const double inset = kStrokeWidth / 2;
    painter.drawRoundedRect(card.adjusted(inset, inset, -inset, -inset), cornerRadius - inset, cornerRadius - inset);
}

} // namespace qm
