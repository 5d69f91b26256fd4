#pragma once

#include <QStringView>

#include <Qt>

namespace krel {

// Text order in which runs of decimal digits compare by their numeric value ("release-9" before
// "release-10"); other characters compare by code unit, or by case-folded code unit when
// case-insensitive. No locale takes part. Returns <0, 0 or >0.
int compareNumerically(QStringView a, QStringView b, Qt::CaseSensitivity cs = Qt::CaseSensitive);

} // namespace krel
