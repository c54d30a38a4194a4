#include "ui/kit/sidebar_fonts.h"

#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_text_sizing.h"
#include "ui/kit/single_line_label.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>
#include <cmath>

namespace qm {

namespace {

constexpr char kSpecProperty[] = "_qm_sidebarFontSpec";
constexpr char kManagerProperty[] = "_qm_sidebarFontManager";
constexpr char kColorProperty[] = "_qm_sidebarTextColor";

struct SpecHolder {
    SidebarFontSpec spec;
};

struct ColorHolder {
    ThemeColor color;
};

void setPixelSize(QFont &font, double pixels)
{
    const double whole = std::round(pixels);
    if (std::abs(pixels - whole) < 1e-6 && whole >= 1)
        font.setPixelSize(int(whole));
    else
        font.setPointSizeF(pixels * 72.0 / 96.0);
}

QFont systemFont(double pixels, QFont::Weight weight)
{
    QFont font;
    font.setFamilies({QStringLiteral("Inter"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(weight);
    setPixelSize(font, pixels);
    return font;
}

const ThemeManager &managerOf(const QWidget *widget)
{
    const auto *manager = widget->property(kManagerProperty).value<ThemeManager *>();
    return manager ? *manager : ThemeManager::shared();
}

void applySpec(QWidget *widget, const SidebarFontSpec &spec)
{
    const QFont font = sidebarFont(spec, widget, managerOf(widget));
    if (auto *label = qobject_cast<SingleLineLabel *>(widget))
        label->setTextFont(font);
    else if (widget->font() != font)
        widget->setFont(font);
}

// One filter for every widget with a font spec: an environment change or a new parent
// means a new font.
class FontFollower : public QObject {
public:
    static FontFollower *shared()
    {
        static QPointer<FontFollower> instance;
        if (!instance) {
            instance = new FontFollower;
            instance->setParent(QCoreApplication::instance());
        }
        return instance;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == SidebarEnvironment::changeEventType() || event->type() == QEvent::ParentChange) {
            auto *widget = static_cast<QWidget *>(watched);
            if (const auto spec = sidebarFontSpec(widget))
                applySpec(widget, *spec);
        }
        return false;
    }
};

} // namespace

} // namespace qm

Q_DECLARE_METATYPE(qm::SpecHolder)
Q_DECLARE_METATYPE(qm::ColorHolder)
Q_DECLARE_METATYPE(qm::ThemeManager *)

namespace qm {

SidebarFontSpec SidebarFontSpec::display(double size, QFont::Weight weight)
{
    return {Kind::display, size, weight, std::nullopt, false};
}

SidebarFontSpec SidebarFontSpec::mono(double size, QFont::Weight weight, std::optional<QuillmarshMonospaceScope> scope)
{
    return {Kind::mono, size, weight, scope, false};
}

SidebarFontSpec SidebarFontSpec::system(double size, QFont::Weight weight)
{
    return {Kind::system, size, weight, std::nullopt, false};
}

SidebarFontSpec SidebarFontSpec::fixed(double size, QFont::Weight weight)
{
    return {Kind::fixed, size, weight, std::nullopt, false};
}

SidebarFontSpec SidebarFontSpec::struckOut(bool struck) const
{
    SidebarFontSpec spec = *this;
    spec.strikeOut = struck;
    return spec;
}

double sidebarFontPixelSize(const SidebarFontSpec &spec, const SidebarEnvironmentValues &environment)
{
    if (spec.kind == SidebarFontSpec::Kind::fixed)
        return spec.size;
    return SidebarTextSizing::scaledSize(spec.size, environment.effectiveTextSize());
}

bool sidebarFontIsMonospaced(const SidebarFontSpec &spec, const SidebarEnvironmentValues &environment,
                             const ThemeManager &manager)
{
    if (spec.kind != SidebarFontSpec::Kind::mono)
        return false;
    return manager.usesMonospace(spec.scope ? spec.scope : environment.monospaceScope);
}

namespace {

QFont unstruckFont(const SidebarFontSpec &spec, const SidebarEnvironmentValues &environment,
                   const ThemeManager &manager)
{
    const double size = sidebarFontPixelSize(spec, environment);
    switch (spec.kind) {
    case SidebarFontSpec::Kind::display:
        return Theme::displayFont(size, spec.weight, std::nullopt, manager);
    case SidebarFontSpec::Kind::mono:
        if (sidebarFontIsMonospaced(spec, environment, manager))
            return Theme::configuredMonospaceFont(size, spec.weight, 1.0, manager);
        return Theme::displayFont(size, spec.weight, 1.0, manager);
    case SidebarFontSpec::Kind::system:
        return systemFont(size, spec.weight);
    case SidebarFontSpec::Kind::fixed:
        return Theme::displayFont(size, spec.weight, 1.0, manager);
    }
    return Theme::displayFont(size, spec.weight, 1.0, manager);
}

} // namespace

QFont sidebarFont(const SidebarFontSpec &spec, const SidebarEnvironmentValues &environment,
                  const ThemeManager &manager)
{
    QFont font = unstruckFont(spec, environment, manager);
    font.setStrikeOut(spec.strikeOut);
    return font;
}

QFont sidebarFont(const SidebarFontSpec &spec, const QWidget *context, const ThemeManager &manager)
{
    return sidebarFont(spec, SidebarEnvironment::values(context), manager);
}

QFont sidebarFont(const SidebarFontSpec &spec, const QWidget *context)
{
    return sidebarFont(spec, context, ThemeManager::shared());
}

double sidebarLineSpacing(const QWidget *context)
{
    return SidebarTextSizing::lineSpacing(SidebarEnvironment::values(context).effectiveTextSize());
}

void setSidebarFont(QWidget *widget, const SidebarFontSpec &spec)
{
    setSidebarFont(widget, spec, ThemeManager::shared());
}

void setSidebarFont(QWidget *widget, const SidebarFontSpec &spec, const ThemeManager &manager)
{
    const bool first = !widget->property(kSpecProperty).isValid();
    widget->setProperty(kSpecProperty, QVariant::fromValue(SpecHolder{spec}));
    widget->setProperty(kManagerProperty, QVariant::fromValue(const_cast<ThemeManager *>(&manager)));
    if (first)
        widget->installEventFilter(FontFollower::shared());
    applySpec(widget, spec);
}

std::optional<SidebarFontSpec> sidebarFontSpec(const QWidget *widget)
{
    const QVariant value = widget->property(kSpecProperty);
    if (!value.isValid())
        return std::nullopt;
    return value.value<SpecHolder>().spec;
}

namespace {

void applyColor(QWidget *widget, ThemeColor color)
{
    const QColor resolved = color.resolved(managerOf(widget).current());
    if (auto *label = qobject_cast<SingleLineLabel *>(widget)) {
        label->setColor(resolved);
        return;
    }
    QPalette palette = widget->palette();
    if (palette.color(QPalette::WindowText) == resolved && palette.color(QPalette::Text) == resolved)
        return;
    palette.setColor(QPalette::WindowText, resolved);
    palette.setColor(QPalette::Text, resolved);
    palette.setColor(QPalette::ButtonText, resolved);
    widget->setPalette(palette);
}

void restyleOne(QWidget *widget)
{
    if (const auto spec = sidebarFontSpec(widget))
        applySpec(widget, *spec);
    if (const QVariant color = widget->property(kColorProperty); color.isValid())
        applyColor(widget, color.value<ColorHolder>().color);
}

} // namespace

void setSidebarTextColor(QWidget *widget, ThemeColor color)
{
    setSidebarTextColor(widget, color, ThemeManager::shared());
}

void setSidebarTextColor(QWidget *widget, ThemeColor color, const ThemeManager &manager)
{
    widget->setProperty(kColorProperty, QVariant::fromValue(ColorHolder{color}));
    widget->setProperty(kManagerProperty, QVariant::fromValue(const_cast<ThemeManager *>(&manager)));
    applyColor(widget, color);
}

void restyleSidebarText(QWidget *root)
{
    restyleOne(root);
    for (QWidget *widget : root->findChildren<QWidget *>())
        restyleOne(widget);
}

} // namespace qm
