/*
 * Turns a tree of outline items into nested variants and back, recursing through the children in
 * both directions. When reading, the shape of each list is checked before its entries: a malformed
 * list of children drops just the item that holds it, while a malformed top list makes the whole
 * result nothing.
 */
#include "platform/ExpandedOutlineViewItem.h"

namespace krel {

namespace {

// One element of another type rejects the whole list; an empty list passes.
bool isListOfMaps(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return false;
    for (const QVariant& v : value.toList())
        if (v.typeId() != QMetaType::QVariantMap)
            return false;
    return true;
}

} // namespace

QVariantList ExpandedOutlineViewItem::toVariant(const QList<ExpandedOutlineViewItem>& items)
{
    // An item without children still gets an empty "children" list, which fromVariant needs in
    // order to keep it.
    QVariantList list;
    for (const auto& item : items)
        list.append(QVariantMap{{QStringLiteral("title"), item.title},
                                {QStringLiteral("children"), toVariant(item.children)}});
    return list;
}

std::optional<QList<ExpandedOutlineViewItem>> ExpandedOutlineViewItem::fromVariant(const QVariant& value)
{
    if (!isListOfMaps(value))
        return std::nullopt;
    QList<ExpandedOutlineViewItem> items;
    for (const QVariant& v : value.toList()) {
        const QVariantMap map = v.toMap();
        const QVariant title = map.value(QStringLiteral("title"));
        if (title.typeId() != QMetaType::QString)
            continue;
        // A missing key gives an invalid variant, which is no list. So {"title": "a"} is skipped,
        // while the same entry with "children": [] is kept.
        const auto children = fromVariant(map.value(QStringLiteral("children")));
        if (!children)
            continue;
        items.append({title.toString(), *children});
    }
    return items;
}

} // namespace krel
