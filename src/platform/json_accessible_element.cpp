/*
 * Serves accessibility reads from a parsed JSON text. Parsing flattens the nested objects into one
 * vector of nodes linked by index, with a table from id to index; an element is a shared pointer
 * to that tree plus an index. Elements are therefore made on demand, and each one keeps the whole
 * tree alive. After parsing only the read counter changes.
 */
#include "platform/json_accessible_element.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <atomic>
#include <vector>

namespace qm {

namespace {

struct Node {
    QJsonObject object;
    // An index into the tree's node vector, as the children are; -1 marks the root.
    int parent = -1;
    QList<int> children;
};

// All or nothing: the value must be an array of exactly `count` numbers, so [0, 0, 1400] gives no
// result when four are wanted.
std::optional<QList<double>> numbers(const QJsonValue &value, qsizetype count)
{
    const QJsonArray array = value.toArray();
    if (array.size() != count)
        return std::nullopt;
    QList<double> result;
    for (const QJsonValue &number : array) {
        if (!number.isDouble())
            return std::nullopt;
        result.append(number.toDouble());
    }
    return result;
}

} // namespace

struct JsonAccessibleElement::Tree {
    std::vector<Node> nodes;
    QHash<QString, int> ids;
    // Atomic, so reads through elements on different threads are all counted.
    std::atomic<qint64> reads = 0;

    // Adds the object and, depth first, everything below it, and returns its index. A node is
    // stored before its children, so the root gets 0 and a parent's index is known when its
    // children are added. If an id occurs twice, the one added later replaces the earlier.
    int add(const QJsonObject &object, int parent)
    {
        const int index = int(nodes.size());
        nodes.push_back({object, parent, {}});
        const QString id = object.value(QLatin1StringView("id")).toString();
        if (!id.isEmpty())
            ids.insert(id, index);
        for (const QJsonValue &child : object.value(QLatin1StringView("children")).toArray()) {
            if (child.isObject()) {
                const int childIndex = add(child.toObject(), index);
                // Looked up by index again, because the recursive add can grow the vector and
                // would leave a held reference dangling.
                nodes[size_t(index)].children.append(childIndex);
            }
        }
        // The children are held as indexes; the nested copies are not needed twice.
        nodes[size_t(index)].object.remove(QLatin1StringView("children"));
        return index;
    }
};

JsonAccessibleElement::JsonAccessibleElement(std::shared_ptr<Tree> tree, int index)
    : m_tree(std::move(tree)), m_index(index)
{
}

AccessibleElementPointer JsonAccessibleElement::parse(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return nullptr;
    auto tree = std::make_shared<Tree>();
    tree->add(document.object(), -1);
    return std::make_shared<JsonAccessibleElement>(std::move(tree), 0);
}

AccessibleElementPointer JsonAccessibleElement::element(int index) const
{
    return std::make_shared<JsonAccessibleElement>(m_tree, index);
}

qint64 JsonAccessibleElement::readCount() const
{
    return m_tree->reads;
}

AccessibilityValue JsonAccessibleElement::attribute(const QString &name)
{
    ++m_tree->reads;
    const Node &node = m_tree->nodes[size_t(m_index)];
    const QJsonObject &object = node.object;
    // A code under "errors" is looked up before the name itself, so it can make even an otherwise
    // unsupported attribute fail with that code.
    const QJsonValue error = object.value(QLatin1StringView("errors")).toObject().value(name);
    if (error.isDouble())
        return AccessibilityValue::failed(error.toInt());
    const auto noValue = AccessibilityValue::failed(AccessibilityError::noValue);

    if (name == u"AXChildren") {
        QList<AccessibleElementPointer> children;
        for (int child : node.children)
            children.append(element(child));
        return {AccessibilityError::success, children};
    }
    if (name == u"AXParent")
        return node.parent < 0 ? noValue : AccessibilityValue{AccessibilityError::success, element(node.parent)};
    if (name == u"AXFocusedWindow" || name == u"AXFocusedUIElement") {
        const QString key = name == u"AXFocusedWindow" ? QStringLiteral("focusedWindow")
                                                        : QStringLiteral("focusedUIElement");
        // Present but null: the read succeeds without an element.
        if (object.contains(key) && object.value(key).isNull())
            return {AccessibilityError::success, std::monostate{}};
        // A missing key or an unknown id ends as no value; empty ids are never put in the table.
        const auto target = m_tree->ids.constFind(object.value(key).toString());
        if (target == m_tree->ids.cend())
            return noValue;
        return {AccessibilityError::success, element(*target)};
    }
    if (name == u"AXPosition" || name == u"AXSize") {
        const bool position = name == u"AXPosition";
        // A complete frame wins over the separate keys: [20, 80, 120, 18] gives position (20, 80)
        // and size 120 by 18.
        if (const auto frame = numbers(object.value(QLatin1StringView("frame")), 4)) {
            if (position)
                return {AccessibilityError::success, QPointF(frame->at(0), frame->at(1))};
            return {AccessibilityError::success, QSizeF(frame->at(2), frame->at(3))};
        }
        const auto pair = numbers(object.value(position ? QLatin1StringView("position") : QLatin1StringView("size")), 2);
        if (!pair)
            return noValue;
        if (position)
            return {AccessibilityError::success, QPointF(pair->at(0), pair->at(1))};
        return {AccessibilityError::success, QSizeF(pair->at(0), pair->at(1))};
    }
    static const QHash<QString, QString> keys{
        {QStringLiteral("AXRole"), QStringLiteral("role")},        {QStringLiteral("AXValue"), QStringLiteral("value")},
        {QStringLiteral("AXTitle"), QStringLiteral("title")},      {QStringLiteral("AXSelected"), QStringLiteral("selected")},
        {QStringLiteral("AXFocused"), QStringLiteral("focused")},
    };
    const auto key = keys.constFind(name);
    // A name outside the table is unsupported; a known attribute whose key is absent reads as no
    // value instead.
    if (key == keys.cend())
        return AccessibilityValue::failed(AccessibilityError::attributeUnsupported);
    const QJsonValue value = object.value(*key);
    if (value.isString())
        return {AccessibilityError::success, value.toString()};
    if (value.isBool())
        return {AccessibilityError::success, value.toBool()};
    // A value of a kind no reader takes.
    if (!value.isUndefined() && !value.isNull())
        return {AccessibilityError::success, std::monostate{}};
    return noValue;
}

// Counts as a read too, but does not look at "errors".
std::optional<quint32> JsonAccessibleElement::windowNumber()
{
    ++m_tree->reads;
    const QJsonValue number = m_tree->nodes[size_t(m_index)].object.value(QLatin1StringView("windowNumber"));
    // A negative number has no place in the unsigned result, so it counts as absent.
    if (!number.isDouble() || number.toDouble() < 0)
        return std::nullopt;
    return quint32(number.toInteger());
}

} // namespace qm
