/*
 * Builds the popover's widgets once, in the constructor, from the popover's own copy of the
 * summary; afterwards this code rewrites just the relative time. The add helpers append to the
 * vertical layout that the constructor installs first, so their call order is the order on screen.
 * The relative time's label and timer exist only when the commit has an author date, and the show
 * and hide events run that timer while the popover is visible. Clicks on the buttons go to the
 * desktop actions passed in by the caller.
 */
#include "ui/modules/git_history/commit_popover.h"

#include "base/sidebar_display_texts.h"
#include "platform/gui/desktop_actions.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/sidebar_hairline.h"
#include "ui/modules/git_history/commit_popover_model.h"
#include "ui/settings/settings_line_limited_text.h"
#include "ui/theme/adaptive_colors.h"
#include "ui/theme/font_size.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

// The interface font at exactly `size`, whatever the theme's size and family.
QFont systemFont(double size, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    font.setFamilies({QStringLiteral("Inter"), QStringLiteral("DejaVu Sans")});
    // The hint steers font matching to a sans-serif face when neither named family is installed.
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(weight);
    setFontSize(font, size);
    return font;
}

// Labels draw with WindowText, buttons with ButtonText and text views with Text, so setting all
// three lets one helper serve different widgets. Starting from the widget's own palette keeps its
// other roles.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

// The name becomes the object name, by which findChild or a style sheet can reach the label. The
// parent owns the label.
QLabel *makeLabel(const QString &text, const QString &name, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

// A ref's name on a blue capsule.
class RefChip : public QLabel {
public:
    // The text keeps the full blue while m_fill, a copy of it, drops to 15 percent opacity, so the
    // name stands out from its capsule.
    RefChip(const QString &ref, const QColor &blue, const ThemeManager &manager, QWidget *parent)
        : QLabel(ref, parent), m_fill(blue)
    {
        setObjectName(QStringLiteral("commitRefChip"));
        setFont(Theme::displayFont(9, QFont::Medium, {}, manager));
        setTextColor(this, blue);
        // The side margins keep the text clear of the rounded ends.
        setContentsMargins(6, 2, 6, 2);
        m_fill.setAlphaF(0.15f);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape = QRectF(rect());
        QPainterPath path;
        // A radius of half the height makes the ends semicircles: a chip 16 high gets a radius of
        // 8.
        path.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
        painter.fillPath(path, m_fill);
        // The label opens its own painter on this widget, and a paint device takes one active
        // painter at a time, so this one must end first. The text then lands on top of the fill.
        painter.end();
        QLabel::paintEvent(event);
    }

private:
    QColor m_fill;
};

QPushButton *makeLinkButton(const QString &title, const QString &name, const QColor &blue, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setAccessibleName(title);
    button->setFlat(true);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(systemFont(10));
    // HexArgb keeps the colour's alpha, which the default colour name would drop.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; background: transparent; color: %1; }")
                              .arg(blue.name(QColor::HexArgb)));
    return button;
}

} // namespace

CommitPopover::CommitPopover(const CommitSummary &summary, DesktopActions *actions, const ThemeManager &manager,
                             QWidget *parent)
    : QWidget(parent), m_summary(summary), m_actions(actions)
{
    setObjectName(QStringLiteral("commitPopover"));
    setAccessibleName(QStringLiteral("Commit ") + summary.shortHash);
    setFixedWidth(popoverWidth);
    // Read once: the label and link colours chosen from it below are not picked again if the theme
    // changes while the popover exists.
    const bool dark = manager.current().prefersDark;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(spacing);

    // The header and the change counts decide for themselves which optional parts they add; the
    // date and body are decided here. A part left out adds no widget, so it leaves no gap in the
    // spacing.
    addHeader(manager, dark);
    if (summary.authorDate) {
        layout->addWidget(makeLabel(commitDateText(*summary.authorDate), QStringLiteral("commitDate"), systemFont(10),
                                    adaptiveTertiary(dark), this));
    }
    if (!summary.body.isEmpty()) {
        auto *body = new SettingsLineLimitedText(bodyLineLimit, this);
        body->setObjectName(QStringLiteral("commitBody"));
        body->setFont(systemFont(11));
        setTextColor(body, adaptivePrimary(dark));
        body->setFullText(summary.body);
        layout->addWidget(body);
    }
    addChanges(manager, dark);
    addRefs(manager, dark);
    // The divider and the action line are added whatever the summary lacks, since the hash and
    // Copy are offered for any commit.
    auto *divider = new SidebarHairline(manager, this);
    divider->setObjectName(QStringLiteral("commitDivider"));
    layout->addWidget(divider);
    addActions(manager, dark);
}

void CommitPopover::addHeader(const ThemeManager &, bool dark)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    QLabel *author = makeLabel(m_summary.author, QStringLiteral("commitAuthor"), systemFont(12, QFont::DemiBold),
                               adaptivePrimary(dark), this);
    line->addWidget(author, 0, Qt::AlignVCenter);
    if (m_summary.authorDate) {
        m_relativeTime = makeLabel({}, QStringLiteral("commitRelativeTime"), systemFont(11), adaptiveSecondary(dark), this);
        line->addWidget(m_relativeTime, 0, Qt::AlignVCenter);
        // Created stopped; showEvent starts it.
        m_relativeTimer = new QTimer(this);
        m_relativeTimer->setInterval(relativeTimeRefreshMilliseconds);
        connect(m_relativeTimer, &QTimer::timeout, this, &CommitPopover::refreshRelativeTime);
        // Fills the label now, so the popover's first size already allows for the text.
        refreshRelativeTime();
    }
    line->addStretch(1);
    // The cast holds because the constructor installs a QVBoxLayout before it calls the helpers.
    // The line joins the widget's layout here, while its labels already have the popover as
    // parent.
    static_cast<QVBoxLayout *>(layout())->addLayout(line);
}

// Without an author date there is no label, and the call does nothing.
void CommitPopover::refreshRelativeTime()
{
    if (m_relativeTime && m_summary.authorDate)
        m_relativeTime->setText(relativeDateText(*m_summary.authorDate, Date::now()));
}

void CommitPopover::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_relativeTimer) {
        // The timer's first tick comes a full interval after start, so without this call a popover
        // shown again could keep an old text for 15 seconds.
        refreshRelativeTime();
        m_relativeTimer->start();
    }
}

void CommitPopover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hidden popover needs no text updates; showEvent catches up on the time missed.
    if (m_relativeTimer)
        m_relativeTimer->stop();
}

// commitChangeTexts decides what appears. With 3 files, 12 insertions and 0 deletions the line
// holds "3 files changed" and "+12", and no deletion label is made.
void CommitPopover::addChanges(const ThemeManager &manager, bool dark)
{
    const std::optional<CommitChangeTexts> texts = commitChangeTexts(m_summary);
    if (!texts)
        return;
    const AccentColors accents = systemAccentColors(dark);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(makeLabel(texts->files, QStringLiteral("commitFilesChanged"), systemFont(10),
                              adaptiveSecondary(dark), this));
    if (texts->insertions) {
        line->addWidget(makeLabel(*texts->insertions, QStringLiteral("commitInsertions"),
                                  Theme::displayFont(10, QFont::Medium, {}, manager), accents.green, this));
    }
    if (texts->deletions) {
        line->addWidget(makeLabel(*texts->deletions, QStringLiteral("commitDeletions"),
                                  Theme::displayFont(10, QFont::Medium, {}, manager), accents.red, this));
    }
    // The stretch takes the spare width, so the labels stay together at the left.
    line->addStretch(1);
    static_cast<QVBoxLayout *>(layout())->addLayout(line);
}

void CommitPopover::addRefs(const ThemeManager &manager, bool dark)
{
    // Returning early avoids an empty row that would still take up layout spacing.
    if (m_summary.refs.isEmpty())
        return;
    auto *refs = new QWidget(this);
    refs->setObjectName(QStringLiteral("commitRefs"));
    auto *flow = new FlowLayout(refSpacing, refs);
    const QColor blue = systemAccentColors(dark).blue;
    for (const QString &ref : m_summary.refs)
        flow->addWidget(new RefChip(ref, blue, manager, refs));
    layout()->addWidget(refs);
}

void CommitPopover::addActions(const ThemeManager &manager, bool dark)
{
    const QColor blue = systemAccentColors(dark).blue;
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    QLabel *hash = makeLabel(m_summary.shortHash, QStringLiteral("commitShortHash"),
                             Theme::displayFont(10, QFont::Medium, {}, manager), adaptiveSecondary(dark), this);
    // Lets the user select the short hash by hand; the Copy button gives the full one.
    hash->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(hash);

    QPushButton *copy = makeLinkButton(QStringLiteral("Copy"), QStringLiteral("copyCommitHashButton"), blue, this);
    // The handler reads the popover's own summary, not the constructor's argument, which may be
    // gone by then. Having the popover as context ends the connection with it, and m_actions may
    // be null.
    connect(copy, &QPushButton::clicked, this, [this] {
        if (m_actions)
            m_actions->copyText(m_summary.fullHash);
    });
    line->addWidget(copy);
    line->addStretch(1);
    if (m_summary.remoteURL) {
        QPushButton *open = makeLinkButton(QStringLiteral("Open on GitHub"), QStringLiteral("openCommitOnWebButton"), blue, this);
        connect(open, &QPushButton::clicked, this, [this] {
            // The address is built and checked at the click, so one that commitWebPage turns down
            // opens nothing.
            const std::optional<QUrl> page = commitWebPage(m_summary);
            if (page && m_actions)
                m_actions->openWebAddress(*page);
        });
        line->addWidget(open);
    }
    static_cast<QVBoxLayout *>(layout())->addLayout(line);
}

} // namespace qm
