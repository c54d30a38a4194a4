/*
 * Builds two slider groups and ties them to the shared ThemeManager. Input goes one way: a slider
 * step or a Reset click writes a size to the manager and touches no label here. Output comes back
 * through refresh(), which a CoalescedRefresh following the theme runs after a change, and which
 * sets the value texts, slider positions, Reset states and previews from the stored settings.
 * Slider signals are blocked while refresh() writes, so the two directions do not feed each other.
 */
#include "ui/settings/font_size_card.h"

#include "ui/kit/coalesced_refresh.h"
#include "ui/settings/appearance_presentation.h"
#include "ui/settings/settings_action_button.h"
#include "ui/settings/settings_text.h"
#include "ui/theme/theme.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace qm {

namespace {

namespace P = AppearancePresentation;

// One size: the label and its value, the slider, then the preview row ending in Reset.
struct SizeGroup {
    QWidget *group;
    SettingsLabel *value;
    QSlider *slider;
    // Handed out empty: the constructor adds the preview, a stretch and the Reset button, in that
    // order.
    QHBoxLayout *previewRow;
};

// Builds what both sizes share and derives the object names from one stem: "baseSize" gives
// "baseSizeGroup", "baseSizeValue" and "baseSizeSlider". The value label stays empty until
// refresh() fills it.
SizeGroup sizeGroup(QWidget *parent, const QString &name, const QString &objectName, double minimum, double maximum)
{
    auto *group = new QWidget(parent);
    group->setObjectName(objectName + QStringLiteral("Group"));
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *row = new QHBoxLayout;
    row->addWidget(settingsFieldLabel(name, group), 0, Qt::AlignVCenter);
    row->addStretch(1);
    auto *value = new SettingsLabel(QString(), {11, QFont::Normal, ThemeColorRole::text3}, false, group);
    value->setObjectName(objectName + QStringLiteral("Value"));
    row->addWidget(value, 0, Qt::AlignVCenter);
    layout->addLayout(row);
    auto *slider = new QSlider(Qt::Horizontal, group);
    slider->setObjectName(objectName + QStringLiteral("Slider"));
    slider->setAccessibleName(name);
    // QSlider works in whole numbers, so a fraction in a bound would be cut off here.
    slider->setRange(int(minimum), int(maximum));
    slider->setSingleStep(1);
    // Qt's default page step is 10, which would cross most of a range such as 7 to 18 in one move.
    slider->setPageStep(1);
    slider->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(slider);
    auto *preview = new QHBoxLayout;
    preview->setSpacing(12);
    layout->addLayout(preview);
    return {group, value, slider, preview};
}

// Moves a slider to the stored size without reporting the move as a user's choice.
void showSize(QSlider *slider, double size)
{
    // While the handle is held the user's value leads; a refresh caused by an earlier step would
    // pull it from under the pointer.
    if (slider->isSliderDown())
        return;
    // Without the blocker setValue() would emit valueChanged and write the rounded number back: a
    // stored 12.5 is shown as 13 and would then be saved as 13.
    const QSignalBlocker quiet(slider);
    // Rounding NaN or infinity gives no usable integer, so such a size is shown as the minimum.
    // QSlider itself clamps a finite size outside the range.
    slider->setValue(int(std::lround(std::isfinite(size) ? size : slider->minimum())));
}

} // namespace

FontSizeCard::FontSizeCard(QWidget *parent) : SettingsSectionCard(QStringLiteral("Font Size"), std::nullopt, parent)
{
    setObjectName(QStringLiteral("fontSizeCard"));
    contentLayout()->setSpacing(16);
    ThemeManager &manager = ThemeManager::shared();

    const SizeGroup base = sizeGroup(this, QStringLiteral("Base Size"), QStringLiteral("baseSize"), P::baseSizeMinimum,
                                     P::baseSizeMaximum);
    m_baseValue = base.value;
    m_baseSlider = base.slider;
    m_previewText = new SettingsLabel(QStringLiteral("Preview text"), {11, QFont::Normal, ThemeColorRole::text2}, false, base.group);
    m_previewText->setObjectName(QStringLiteral("previewText"));
    base.previewRow->addWidget(m_previewText);
    // A plain label: the Settings texts use the display font, this one the monospace one.
    m_previewMono = new QLabel(QStringLiteral("0xCAFE"), base.group);
    m_previewMono->setObjectName(QStringLiteral("previewMonospace"));
    base.previewRow->addWidget(m_previewMono);
    base.previewRow->addStretch(1);
    m_baseReset = new SettingsActionButton(QStringLiteral("Reset"), QStringLiteral("baseSizeReset"), false, base.group);
    m_baseReset->setAccessibleName(QStringLiteral("Reset Base Size"));
    base.previewRow->addWidget(m_baseReset);
    addContent(base.group);
    // The slider passes whole sizes only; a fractional stored size stays as it is until the user
    // moves the slider.
    connect(m_baseSlider, &QSlider::valueChanged, this, [&manager](int value) { manager.setFontSize(value); });
    // Reset writes the manager, not the slider, which follows in refresh().
    connect(m_baseReset, &QPushButton::clicked, this, [&manager] { manager.setFontSize(P::baseSizeDefault); });

    const SizeGroup header = sizeGroup(this, QStringLiteral("Module Headers"), QStringLiteral("headerSize"),
                                       P::headerSizeMinimum, P::headerSizeMaximum);
    m_headerValue = header.value;
    m_headerSlider = header.slider;
    m_headerPreview = new SettingsLabel(QStringLiteral("Git Status"), {11, QFont::DemiBold, ThemeColorRole::text2}, false, header.group);
    m_headerPreview->setObjectName(QStringLiteral("headerPreview"));
    header.previewRow->addWidget(m_headerPreview);
    header.previewRow->addStretch(1);
    m_headerReset = new SettingsActionButton(QStringLiteral("Reset"), QStringLiteral("headerSizeReset"), false, header.group);
    m_headerReset->setAccessibleName(QStringLiteral("Reset Module Headers"));
    header.previewRow->addWidget(m_headerReset);
    addContent(header.group);
    connect(m_headerSlider, &QSlider::valueChanged, this,
            [&manager](int value) { manager.setModuleHeaderFontSize(value); });
    connect(m_headerReset, &QPushButton::clicked, this,
            [&manager] { manager.setModuleHeaderFontSize(P::headerSizeReset); });

    // The scheduler is a child of the card, so it goes away with the `this` it captures.
    auto *scheduled = new CoalescedRefresh([this] { refresh(); }, this);
    scheduled->followTheme(manager);
    // The first pass runs directly, because the value labels were built with empty text.
    refresh();
}

void FontSizeCard::refresh()
{
    const ThemeSettings &settings = ThemeManager::shared().settings();
    m_baseValue->setText(P::pointText(settings.fontSize));
    showSize(m_baseSlider, settings.fontSize);
    m_baseReset->setEnabled(P::baseResetEnabled(settings.fontSize));
    // The monospace preview is the configured monospace font at the same size.
    m_previewMono->setFont(Theme::configuredMonospaceFont(11));
    // A plain QLabel has no theme colour role to follow, so its text colour is set again at each
    // refresh. Starting from the label's own palette keeps the other colours.
    QPalette colors = m_previewMono->palette();
    colors.setColor(QPalette::WindowText, ThemeManager::shared().current().text2);
    m_previewMono->setPalette(colors);
    m_headerValue->setText(P::pointText(settings.moduleHeaderFontSize));
    showSize(m_headerSlider, settings.moduleHeaderFontSize);
    m_headerReset->setEnabled(P::headerResetEnabled(settings.moduleHeaderFontSize));
    // Uses the stored header size, not the slider position, which may be rounded or held by the
    // user.
    m_headerPreview->setTextStyle({settings.moduleHeaderFontSize, QFont::DemiBold, ThemeColorRole::text2});
}

} // namespace qm
