#pragma once

// A window element tree written down as JSON, for tests and benchmarks of the code
// that reads windows. One object per element:
//
//   {"id": "main", "role": "AXWindow", "frame": [0, 0, 1400, 900], "windowNumber": 4211,
//    "children": [{"role": "AXStaticText", "value": "myapp", "frame": [20, 80, 120, 18]}]}
//
// Keys: "role", "value", "title" (texts); "selected", "focused" (Booleans); "frame"
// ([x, y, width, height]) or "position" ([x, y]) and "size" ([width, height]);
// "children"; "windowNumber"; "focusedWindow" and "focusedUIElement" (the "id" of
// another element of the tree, or null: read without an element); "errors" ({"AXFocusedWindow": -25204}: that read fails
// with that code). An attribute without a key reads as "no value" (-25212), except the
// children, which read as none. "AXParent" comes from the tree.

#include "platform/accessible_element.h"

#include <QtCore/QByteArray>

namespace qm {

class JsonAccessibleElement : public AccessibleElement {
public:
    // The root element of the tree; null when the text is not a JSON object.
    static AccessibleElementPointer parse(const QByteArray &json);

    AccessibilityValue attribute(const QString &name) override;
    std::optional<quint32> windowNumber() override;

    // How many attribute reads all elements of this tree answered so far.
    qint64 readCount() const;

    struct Tree;
    JsonAccessibleElement(std::shared_ptr<Tree> tree, int index);

private:
    AccessibleElementPointer element(int index) const;

    std::shared_ptr<Tree> m_tree;
    int m_index;
};

} // namespace qm
