/*
 * Builds the dialog once, in its constructor, from the texts in the options, and leaves it hidden
 * until orderFront() is called. The labels are stacked in one vertical layout and belong to the
 * dialog, so they go with it. The options are read just there, so a change to them later doesn't
 * reach a panel that already exists.
 */
#include "ui/menus/about_panel.h"

#include "ui/kit/symbol_icon.h"
#include "ui/theme/font_size.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

constexpr int textWidth = 280;

// The text doubles as the accessible name, so a screen reader speaks what is shown, and it can be
// selected with the mouse, for instance to copy the version. The parent owns the label.
QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    result->setObjectName(name);
    result->setAccessibleName(text);
    result->setAlignment(Qt::AlignHCenter);
    result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // One line each: the panel is as wide as its longest line, and at least this wide.
    result->setMinimumWidth(textWidth);
    return result;
}

} // namespace

AboutPanel::AboutPanel(const AboutPanelOptions &options, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutPanel"));
    setWindowTitle(QStringLiteral("About ") + options.applicationName);
    setAccessibleName(windowTitle());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 20);
    layout->setSpacing(6);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("aboutIcon"));
    icon->setAccessibleName(options.applicationName);
    icon->setAlignment(Qt::AlignHCenter);
    // Drawn once, with the text colour and pixel ratio the dialog has at this moment.
    icon->setPixmap(SymbolIcon::pixmap(QStringLiteral("sidebar.right"), QSize(64, 64),
                                       palette().color(QPalette::WindowText), devicePixelRatioF()));
    layout->addWidget(icon);

    QLabel *name = label(QStringLiteral("aboutApplicationName"), options.applicationName, this);
    QFont bold = name->font();
    bold.setBold(true);
    setFontSize(bold, 15);
    name->setFont(bold);
    layout->addWidget(name);

    // With application version "1.2" and version "345" the line reads "Version 1.2 (345)"; without
    // the optional part it stays "Version 1.2".
    QString version = QStringLiteral("Version ") + options.applicationVersion;
    if (options.version)
        version += QStringLiteral(" (") + *options.version + u')';
    layout->addWidget(label(QStringLiteral("aboutVersion"), version, this));

    QLabel *credits = label(QStringLiteral("aboutCredits"), options.credits, this);
    QFont small = credits->font();
    setFontSize(small, 11);
    credits->setFont(small);
    QPalette secondary = credits->palette();
    // A QLabel paints its text with WindowText, so the dimmer placeholder colour is copied into
    // that role.
    secondary.setColor(QPalette::WindowText, secondary.color(QPalette::PlaceholderText));
    credits->setPalette(secondary);
    // Comes on top of the layout's own spacing of 6 and sets the two small lines apart from the
    // version.
    layout->addSpacing(8);
    layout->addWidget(credits);

    QLabel *legal = label(QStringLiteral("aboutLegalNotice"), options.legalNotice, this);
    legal->setFont(small);
    layout->addWidget(legal);

    // Ties the dialog to its size hint: it fits its labels and the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void AboutPanel::orderFront()
{
    // show() does nothing for a panel that is already visible, so raising and activating are
    // separate steps.
    show();
    raise();
    activateWindow();
}

} // namespace qm
