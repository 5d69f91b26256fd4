#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <optional>

namespace krel {

// One expanded item of an outline and its expanded children, as stored in the settings:
// a list of {"title": text, "children": [...]} dictionaries.
struct ExpandedOutlineViewItem {
    QString title;
    QList<ExpandedOutlineViewItem> children;

    friend bool operator==(const ExpandedOutlineViewItem& a, const ExpandedOutlineViewItem& b)
    {
        // QList's own comparison cannot see through the recursive type.
        return a.title == b.title && std::equal(a.children.begin(), a.children.end(), b.children.begin(), b.children.end());
    }

    static QVariantList toVariant(const QList<ExpandedOutlineViewItem>& items);
    // Nothing when the value is not a list of dictionaries; malformed entries are skipped.
    static std::optional<QList<ExpandedOutlineViewItem>> fromVariant(const QVariant& value);
};

} // namespace krel
