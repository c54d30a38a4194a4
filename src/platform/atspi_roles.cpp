#include "platform/atspi_roles.h"

namespace qm::AtspiRoles {

quint64 stateSet(quint32 low, quint32 high)
{
    return quint64(low) | (quint64(high) << 32);
}

bool hasState(quint64 states, State state)
{
    return (states >> int(state)) & 1U;
}

QString axRole(quint32 role, quint64 states)
{
    switch (role) {
    case label:
    case staticText:
        return QStringLiteral("AXStaticText");
    case text:
        if (!hasState(states, editable) || hasState(states, readOnly))
            return QStringLiteral("AXStaticText");
        return hasState(states, multiLine) ? QStringLiteral("AXTextArea") : QStringLiteral("AXTextField");
    case entry:
        return QStringLiteral("AXTextArea");
    case pushButton:
    case toggleButton:
        return hasState(states, hasPopup) ? QStringLiteral("AXPopUpButton") : QStringLiteral("AXButton");
    case comboBox:
    case pushButtonMenu:
        return QStringLiteral("AXPopUpButton");
    case tableRow:
    case listItem:
    case treeItem:
        return QStringLiteral("AXRow");
    case panel:
    case section:
    case grouping:
    case filler:
        return QStringLiteral("AXGroup");
    case frame:
    case window:
    case dialog:
        return QStringLiteral("AXWindow");
    case application:
        return QStringLiteral("AXApplication");
    default:
        return QStringLiteral("AXUnknown");
    }
}

} // namespace qm::AtspiRoles
