#pragma once

#include <QList>
#include <QString>

// An expanded group or folder of an outline, with its expanded children.
struct ExpandedOutlineViewItem {
    QString title;
    QList<ExpandedOutlineViewItem> children;

    friend bool operator==(const ExpandedOutlineViewItem&, const ExpandedOutlineViewItem&) = default;
};
