#pragma once

// AT-SPI's roles and states as the readers of other applications' windows see them:
// the macOS role names the window classification asks for ("AXStaticText",
// "AXButton", ...), from an AT-SPI role and state set.

#include <QtCore/QString>

namespace qm::AtspiRoles {

// The AT-SPI role numbers used here.
enum Role : quint32 {
    comboBox = 11,
    dialog = 16,
    filler = 20,
    frame = 23,
    label = 29,
    listItem = 32,
    panel = 39,
    pushButton = 43,
    text = 61,
    toggleButton = 62,
    window = 69,
    application = 75,
    entry = 79,
    section = 85,
    tableRow = 90,
    treeItem = 91,
    grouping = 99,
    staticText = 116,
    pushButtonMenu = 129,
};

// The AT-SPI state bits used here (of the 64-bit set GetState gives as two words).
enum State : int {
    active = 1,
    editable = 7,
    focused = 12,
    multiLine = 17,
    selected = 23,
    hasPopup = 42,
    readOnly = 43,
};

// GetState's two words as one set.
quint64 stateSet(quint32 low, quint32 high);
bool hasState(quint64 states, State state);

// "AXStaticText" (labels, static and read-only text), "AXButton", "AXPopUpButton"
// (combo boxes, menu buttons, buttons with a pop-up), "AXTextArea" (entries and
// editable multi-line text), "AXTextField", "AXRow" (table rows, list and tree items),
// "AXGroup" (panels, sections, groupings, fillers), "AXWindow", "AXApplication";
// "AXUnknown" for every other role.
QString axRole(quint32 role, quint64 states);

} // namespace qm::AtspiRoles
