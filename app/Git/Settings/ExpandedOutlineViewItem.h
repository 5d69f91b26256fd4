#pragma once

#include <QString>

#include <vector>

// An expanded group or folder of an outline, with its expanded children.
struct ExpandedOutlineViewItem {
    QString title;
    std::vector<ExpandedOutlineViewItem> children;
};

inline bool operator==(const ::ExpandedOutlineViewItem& a, const ::ExpandedOutlineViewItem& b)
{
    return a.title == b.title && a.children == b.children;
}
