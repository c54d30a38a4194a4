/*
 * Stores sidebar settings as dynamic properties on widgets, so a value set on one widget holds for
 * its subtree until a descendant sets its own. values() looks up each setting separately along the
 * parent chain and keeps the struct's default where none is found. The setters write a property
 * and then call announceChange(), which sends an event through the subtree so that receivers can
 * read values() again.
 */
#include "ui/kit/sidebar_environment.h"

#include "ui/kit/sidebar_text_sizing.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

namespace qm {

namespace {

// Dynamic properties hold a widget's own values; an invalid variant means none.
constexpr char kBaseFontSize[] = "_qm_sidebarBaseFontSize";
constexpr char kModuleFontOffset[] = "_qm_sidebarModuleFontOffset";
constexpr char kMonospaceScope[] = "_qm_sidebarMonospaceScope"; // -1: explicitly none
constexpr char kSectionHeaderMenu[] = "_qm_sidebarSectionHeaderMenu";

// Gives the menu a type of its own that can be registered for storage in a QVariant.
struct HeaderMenuHolder {
    SidebarSectionHeaderMenu menu;
};

// The nearest value up the parent chain, starting at `widget`.
QVariant inherited(const QWidget *widget, const char *name)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(name);
        if (value.isValid())
            return value;
    }
    return {};
}

// Tells whether the value changed, which spares the subtree an event when the same one is set
// again. Only the widget's own value is compared: a first set counts as a change even if it equals
// the inherited one.
bool setOwn(QWidget *widget, const char *name, const QVariant &value)
{
    if (widget->property(name) == value)
        return false;
    widget->setProperty(name, value);
    return true;
}

} // namespace

} // namespace qm

// The macro has to stand at global scope and before the first use of the type in a QVariant, hence
// the namespace closed and reopened around it.
Q_DECLARE_METATYPE(qm::HeaderMenuHolder)

namespace qm {

double SidebarEnvironmentValues::effectiveTextSize() const
{
    return SidebarTextSizing::effectiveSize(baseFontSize, moduleFontOffset);
}

namespace SidebarEnvironment {

SidebarEnvironmentValues values(const QWidget *widget)
{
    SidebarEnvironmentValues values;
    if (const QVariant base = inherited(widget, kBaseFontSize); base.isValid())
        values.baseFontSize = base.toDouble();
    if (const QVariant offset = inherited(widget, kModuleFontOffset); offset.isValid())
        values.moduleFontOffset = offset.toDouble();
    // -1 is a valid variant, so the search stops there: it hides an ancestor's scope and leaves
    // the default in place.
    if (const QVariant scope = inherited(widget, kMonospaceScope); scope.isValid() && scope.toInt() >= 0)
        values.monospaceScope = QuillmarshMonospaceScope(scope.toInt());
    if (const QVariant menu = inherited(widget, kSectionHeaderMenu); menu.isValid())
        values.sectionHeaderMenu = menu.value<HeaderMenuHolder>().menu;
    return values;
}

void setBaseFontSize(QWidget *widget, double size)
{
    if (setOwn(widget, kBaseFontSize, size))
        announceChange(widget);
}

void setModuleFontOffset(QWidget *widget, double offset)
{
    if (setOwn(widget, kModuleFontOffset, offset))
        announceChange(widget);
}

void setMonospaceScope(QWidget *widget, std::optional<QuillmarshMonospaceScope> scope)
{
    if (setOwn(widget, kMonospaceScope, scope ? int(*scope) : -1))
        announceChange(widget);
}

void setSectionHeaderMenu(QWidget *widget, SidebarSectionHeaderMenu menu)
{
    // An empty menu removes the property, so lookups go on to the ancestors, unlike the -1 of the
    // scope. No comparison is made here: setting the same menu again announces again.
    widget->setProperty(kSectionHeaderMenu, menu ? QVariant::fromValue(HeaderMenuHolder{std::move(menu)}) : QVariant());
    announceChange(widget);
}

QEvent::Type changeEventType()
{
    // Each registration yields a new number; the static keeps one for the whole run.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void announceChange(QWidget *widget)
{
    // A view that restyles may rebuild part of the subtree: widgets gone meanwhile are
    // passed over.
    QList<QPointer<QWidget>> subtree;
    // Collected at all depths before the first event goes out, so widgets created by a handler get
    // none from this round.
    for (QWidget *child : widget->findChildren<QWidget *>())
        subtree.append(child);
    QEvent event(changeEventType());
    QCoreApplication::sendEvent(widget, &event);
    for (const QPointer<QWidget> &child : std::as_const(subtree)) {
        if (!child)
            continue;
        // A fresh event for each receiver, so that one's accepted flag does not carry over to the
        // next.
        QEvent childEvent(changeEventType());
        QCoreApplication::sendEvent(child, &childEvent);
    }
}

} // namespace SidebarEnvironment

} // namespace qm
