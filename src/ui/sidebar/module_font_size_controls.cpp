/*
 * Shows one storage id's text offset and steps it through the store. A click reads the stored
 * offset, adds or subtracts 1 and writes the sum back; the observation of the store then runs
 * refresh(), which sets the badge, the button states and the colours. The widget keeps no copy of
 * the offset, so what it shows comes from the store at each refresh. The capsule behind the
 * buttons is painted separately, from the theme current at that moment.
 */
#include "ui/sidebar/module_font_size_controls.h"

#include "store/module_layout_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/sidebar_button_style.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/view_observation.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

namespace qm {

namespace {

// Both ends are reachable. These bounds act through the buttons' enabled state: a disabled button
// emits no click, so step() itself does not compare against them.
constexpr qint64 kMinimumOffset = -7;
constexpr qint64 kMaximumOffset = 4;

QPushButton *makeStepButton(const QString &title, const QString &help, QWidget *parent, const ThemeManager &theme)
{
    auto *button = new QPushButton(title, parent);
    button->setToolTip(help);
    button->setAccessibleName(help);
    SidebarButtonStyle::apply(button);
    setSidebarFont(button, SidebarFontStyle::fixed(9, QFont::DemiBold), theme);
    button->setMinimumSize(22, 16);
    button->setFlat(true);
    return button;
}

} // namespace

std::optional<QString> moduleFontOffsetBadge(qint64 offset)
{
    if (offset == 0)
        return std::nullopt;
    // QString::number writes the minus sign itself, so only positive offsets need a sign added: 2
    // gives "+2", -3 gives "-3".
    return offset > 0 ? QStringLiteral("+%1").arg(offset) : QString::number(offset);
}

bool canDecreaseModuleFontOffset(qint64 offset)
{
    // Strict, because the question is whether one more step fits: -6 may still go to -7, and -7
    // may not go on.
    return offset > kMinimumOffset;
}

bool canIncreaseModuleFontOffset(qint64 offset)
{
    // 3 may still go to 4; at 4 the answer is false.
    return offset < kMaximumOffset;
}

ModuleFontSizeControls::ModuleFontSizeControls(SidebarRootState &root, const QString &storageID,
                                               const QString &smallerHelp, const QString &largerHelp,
                                               QWidget *parent)
    : QWidget(parent), m_root(root), m_storageID(storageID)
{
    setObjectName(QStringLiteral("moduleFontSizeControls"));
    setAccessibleName(QStringLiteral("Text size"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(6);
    m_smaller = makeStepButton(QStringLiteral("A-"), smallerHelp, this, root.theme());
    m_smaller->setObjectName(QStringLiteral("smallerModuleText"));
    m_badge = new SingleLineLabel(this);
    m_badge->setObjectName(QStringLiteral("moduleFontOffsetBadge"));
    m_badge->setMinimumWidth(18);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setMinimumScale(0.72);
    setSidebarFont(m_badge, SidebarFontStyle::fixed(8, QFont::Medium), root.theme());
    m_larger = makeStepButton(QStringLiteral("A+"), largerHelp, this, root.theme());
    m_larger->setObjectName(QStringLiteral("largerModuleText"));
    layout->addWidget(m_smaller);
    layout->addWidget(m_badge);
    layout->addWidget(m_larger);
    connect(m_smaller, &QPushButton::clicked, this, [this] { step(-1); });
    connect(m_larger, &QPushButton::clicked, this, [this] { step(+1); });
    // Keeps a surrounding layout from stretching the capsule beyond its size hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // The offset shown can change without a click here, so the observed fields cover the
    // per-project offsets, the global ones, the switch for per-project modules and the project
    // path fields. The theme is observed too, as refresh() copies its colours into the widgets.
    auto *observation = new ViewObservation(this, [this] { refresh(); });
    SidebarStoreFields fields = SidebarRootState::projectPathFields();
    fields |= SidebarStoreFields{SidebarStoreField::ModuleFontOffsetsByProjectPath,
                                 SidebarStoreField::GlobalModuleFontOffsetsByID, SidebarStoreField::UsePerProjectModules};
    observation->store(root.store(), fields).theme(root.theme());
    // The badge was created without text and the buttons without their state, so one refresh is
    // run before any change arrives.
    observation->refreshNow();
}

void ModuleFontSizeControls::step(qint64 delta)
{
    // Read at click time, not remembered from the last refresh: with 2 stored, "A+" writes 3.
    // Nothing is redrawn here; that follows from the store's change.
    const qint64 offset = m_root.store().moduleFontOffset(m_storageID);
    m_root.store().setModuleFontOffset(offset + delta, m_storageID);
}

void ModuleFontSizeControls::refresh()
{
    const ThemeDefinition &theme = m_root.theme().current();
    const qint64 offset = m_root.store().moduleFontOffset(m_storageID);
    const auto paint = [&theme](QPushButton *button, bool enabled) {
        button->setEnabled(enabled);
        QPalette palette = button->palette();
        const QColor color = enabled ? theme.text2 : theme.text3;
        // Qt takes the text colour of a disabled button from the Disabled group, so setting only
        // Active would leave the faint colour unused just when the button is at its limit.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::ButtonText, color);
        button->setPalette(palette);
    };
    paint(m_smaller, canDecreaseModuleFontOffset(offset));
    paint(m_larger, canIncreaseModuleFontOffset(offset));
    const std::optional<QString> badge = moduleFontOffsetBadge(offset);
    m_badge->setText(badge.value_or(QString()));
    m_badge->setColor(theme.text3);
    // A hidden widget takes no room in the box layout, so at offset 0 the two buttons move
    // together and the size hint shrinks.
    m_badge->setVisible(badge.has_value());
    // paintEvent() reads the theme itself, so a theme change needs a repaint of the capsule as
    // well as the new child colours.
    update();
}

void ModuleFontSizeControls::paintEvent(QPaintEvent *)
{
    // A capsule of the thinnest material, edged in the border colour at 70 %.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeDefinition &theme = m_root.theme().current();
    // The pen is 0.5 wide and centred on the path, so an inset of half of it keeps the whole edge
    // inside the widget. A height of 20 gives a capsule 19.5 high with a radius of 9.75.
    const QRectF capsule = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    const double radius = capsule.height() / 2;
    QColor border = theme.border;
    // Scales the theme's own alpha instead of replacing it: a border at 0.5 is drawn at 0.35.
    border.setAlphaF(float(border.alphaF() * 0.7));
    painter.setPen(QPen(border, 0.5));
    painter.setBrush(Theme::materialColor(ThemeMaterial::ultraThin, theme.prefersDark));
    painter.drawRoundedRect(capsule, radius, radius);
}

} // namespace qm
