/*
 * Turns a font style into a concrete QFont by combining it with the environment values above a
 * widget and the settings of a theme manager, and does the same for theme colours. What was set is
 * stored on the widget itself in dynamic properties, so it can be applied again later without the
 * caller. Fonts are applied again from two places, an event filter shared by the styled widgets
 * and restyleSidebarText; colours only from the latter. A theme manager is stored as a bare
 * pointer, so it must outlive its use by the widgets it was given for.
 */
#include "ui/kit/sidebar_fonts.h"

#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_text_sizing.h"
#include "ui/kit/single_line_label.h"
#include "ui/theme/font_size.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>
#include <cmath>

namespace qm {

namespace {

constexpr char kStyleProperty[] = "_qm_sidebarFontStyle";
// Written by both setSidebarFont and setSidebarTextColor, so the later call decides which manager
// serves the widget's font and its colour alike.
constexpr char kManagerProperty[] = "_qm_sidebarFontManager";
constexpr char kColorProperty[] = "_qm_sidebarTextColor";

struct StyleHolder {
    SidebarFontStyle style;
};

// Holds the unresolved theme colour rather than a QColor, so that applyColor can resolve it anew
// after the theme has changed.
struct ColorHolder {
    ThemeColor color;
};

QFont systemFont(double pixels, QFont::Weight weight)
{
    QFont font;
    font.setFamilies({QStringLiteral("Inter"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(weight);
    setFontSize(font, pixels);
    return font;
}

// A widget without the property yields a null pointer from the empty variant, and the shared
// manager steps in.
const ThemeManager &managerOf(const QWidget *widget)
{
    const auto *manager = widget->property(kManagerProperty).value<ThemeManager *>();
    return manager ? *manager : ThemeManager::shared();
}

// Works out the font afresh from the widget's present surroundings. For widgets other than
// SingleLineLabel an equal font is not set again, which spares them a needless font change and the
// relayout it can bring.
void applyStyle(QWidget *widget, const SidebarFontStyle &style)
{
    const QFont font = sidebarFont(style, widget, managerOf(widget));
    if (auto *label = qobject_cast<SingleLineLabel *>(widget))
        label->setTextFont(font);
    else if (widget->font() != font)
        widget->setFont(font);
}

// One filter for every widget with a font style: an environment change or a new parent
// means a new font.
class FontFollower : public QObject {
public:
    // The application owns the filter and deletes it on its way out. The QPointer then reads null,
    // so a later call makes a new filter instead of returning a dangling one.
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
    // Returns false in every case, so the widget still handles the event itself. A new parent
    // counts as a change because values are looked up through the ancestors, and other ancestors
    // may give another size or scope.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == SidebarEnvironment::changeEventType() || event->type() == QEvent::ParentChange) {
            // The cast holds because setSidebarFont, which installs this filter, takes only
            // QWidgets.
            auto *widget = static_cast<QWidget *>(watched);
            if (const auto style = sidebarFontStyle(widget))
                applyStyle(widget, *style);
        }
        return false;
    }
};

} // namespace

} // namespace qm

// These macros specialise a Qt template that lives in the global namespace, which is why qm is
// closed above them and opened again below.
Q_DECLARE_METATYPE(qm::StyleHolder)
Q_DECLARE_METATYPE(qm::ColorHolder)
Q_DECLARE_METATYPE(qm::ThemeManager *)

namespace qm {

SidebarFontStyle SidebarFontStyle::display(double size, QFont::Weight weight)
{
    return {Kind::display, size, weight, std::nullopt, false};
}

SidebarFontStyle SidebarFontStyle::mono(double size, QFont::Weight weight, std::optional<QuillmarshMonospaceScope> scope)
{
    return {Kind::mono, size, weight, scope, false};
}

SidebarFontStyle SidebarFontStyle::system(double size, QFont::Weight weight)
{
    return {Kind::system, size, weight, std::nullopt, false};
}

SidebarFontStyle SidebarFontStyle::fixed(double size, QFont::Weight weight)
{
    return {Kind::fixed, size, weight, std::nullopt, false};
}

SidebarFontStyle SidebarFontStyle::struckOut(bool struck) const
{
    SidebarFontStyle style = *this;
    style.strikeOut = struck;
    return style;
}

// A fixed style returns before the environment is looked at: size 9 stays 9 whatever the panel's
// base size and the module's offset are.
double sidebarFontPixelSize(const SidebarFontStyle &style, const SidebarEnvironmentValues &environment)
{
    if (style.kind == SidebarFontStyle::Kind::fixed)
        return style.size;
    return SidebarTextSizing::scaledSize(style.size, environment.effectiveTextSize());
}

bool sidebarFontIsMonospaced(const SidebarFontStyle &style, const SidebarEnvironmentValues &environment,
                             const ThemeManager &manager)
{
    if (style.kind != SidebarFontStyle::Kind::mono)
        return false;
    // The text's own scope wins over the inherited one. When neither is set, the manager is asked
    // with an empty scope.
    return manager.usesMonospace(style.scope ? style.scope : environment.monospaceScope);
}

namespace {

// Picks the family and size but leaves the strike-out to sidebarFont. Only the display kind passes
// an empty factor, which leaves the scaling to the theme's fontSize; the 1.0 elsewhere keeps the
// size as computed above. A mono style whose switch is off therefore falls back to the display
// family without that extra scaling.
QFont unstruckFont(const SidebarFontStyle &style, const SidebarEnvironmentValues &environment,
                   const ThemeManager &manager)
{
    const double size = sidebarFontPixelSize(style, environment);
    switch (style.kind) {
    case SidebarFontStyle::Kind::display:
        return Theme::displayFont(size, style.weight, std::nullopt, manager);
    case SidebarFontStyle::Kind::mono:
        if (sidebarFontIsMonospaced(style, environment, manager))
            return Theme::configuredMonospaceFont(size, style.weight, 1.0, manager);
        return Theme::displayFont(size, style.weight, 1.0, manager);
    case SidebarFontStyle::Kind::system:
        return systemFont(size, style.weight);
    case SidebarFontStyle::Kind::fixed:
        return Theme::displayFont(size, style.weight, 1.0, manager);
    }
    // Reached only by a kind outside the enumerators, and treats it like a fixed style.
    return Theme::displayFont(size, style.weight, 1.0, manager);
}

} // namespace

QFont sidebarFont(const SidebarFontStyle &style, const SidebarEnvironmentValues &environment,
                  const ThemeManager &manager)
{
    QFont font = unstruckFont(style, environment, manager);
    // Set in both directions and for every kind, so the strike-out depends on the style alone and
    // not on what the font builders return.
    font.setStrikeOut(style.strikeOut);
    return font;
}

QFont sidebarFont(const SidebarFontStyle &style, const QWidget *context, const ThemeManager &manager)
{
    return sidebarFont(style, SidebarEnvironment::values(context), manager);
}

QFont sidebarFont(const SidebarFontStyle &style, const QWidget *context)
{
    return sidebarFont(style, context, ThemeManager::shared());
}

double sidebarLineSpacing(const QWidget *context)
{
    return SidebarTextSizing::lineSpacing(SidebarEnvironment::values(context).effectiveTextSize());
}

void setSidebarFont(QWidget *widget, const SidebarFontStyle &style)
{
    setSidebarFont(widget, style, ThemeManager::shared());
}

void setSidebarFont(QWidget *widget, const SidebarFontStyle &style, const ThemeManager &manager)
{
    // Must be read before the property is written below. Read afterwards it would be false even on
    // the first call, and the filter would not be installed.
    const bool first = !widget->property(kStyleProperty).isValid();
    widget->setProperty(kStyleProperty, QVariant::fromValue(StyleHolder{style}));
    // The metatype is declared for the non-const pointer, hence the cast; managerOf hands the
    // manager out as const again.
    widget->setProperty(kManagerProperty, QVariant::fromValue(const_cast<ThemeManager *>(&manager)));
    if (first)
        widget->installEventFilter(FontFollower::shared());
    applyStyle(widget, style);
}

std::optional<SidebarFontStyle> sidebarFontStyle(const QWidget *widget)
{
    const QVariant value = widget->property(kStyleProperty);
    if (!value.isValid())
        return std::nullopt;
    return value.value<StyleHolder>().style;
}

namespace {

// Resolves against the theme current at the time of the call. For widgets other than labels, the
// palette is left alone when both text roles already have the colour, since setting it would send
// a palette change.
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
    if (const auto style = sidebarFontStyle(widget))
        applyStyle(widget, *style);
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
    // Has to come before applyColor, which finds the manager through this property.
    widget->setProperty(kManagerProperty, QVariant::fromValue(const_cast<ThemeManager *>(&manager)));
    applyColor(widget, color);
}

void restyleSidebarText(QWidget *root)
{
    // A view whose font changes may rebuild part of the subtree: widgets gone meanwhile
    // are passed over.
    QList<QPointer<QWidget>> subtree;
    // The search covers all depths but leaves out root, which is therefore restyled separately and
    // first. Widgets created during the pass are not in this list.
    for (QWidget *widget : root->findChildren<QWidget *>())
        subtree.append(widget);
    restyleOne(root);
    for (const QPointer<QWidget> &widget : std::as_const(subtree)) {
        if (widget)
            restyleOne(widget);
    }
}

} // namespace qm
