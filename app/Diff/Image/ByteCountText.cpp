#include "Diff/Image/ByteCountText.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace krel {

QString ByteCountText::exact(qint64 bytes)
{
    if (bytes == 0)
        return QStringLiteral("Zero bytes");
    const QString number = QLocale(QLocale::English, QLocale::UnitedStates).toString(bytes);
    return number + (std::llabs(bytes) == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
}

QString ByteCountText::adaptive(qint64 bytes)
{
    return adaptive(bytes, bytes);
}

QString ByteCountText::adaptive(qint64 bytes, qint64 unitOf)
{
    if (std::llabs(unitOf) < 1024)
        return exact(bytes);
    static constexpr std::array units{"KB", "MB", "GB", "TB", "PB", "EB"};
    double scale = 1024;
    size_t unit = 0;
    while (std::abs(double(unitOf)) / scale >= 1024 && unit + 1 < units.size()) {
        scale *= 1024;
        ++unit;
    }
    const double value = double(bytes) / scale;
    // Whole kilobytes, one decimal for megabytes, two beyond; no trailing zeros.
    const int decimals = unit == 0 ? 0 : unit == 1 ? 1 : 2;
    QString number = QLocale(QLocale::English, QLocale::UnitedStates).toString(value, 'f', decimals);
    // A few bytes beside a large file would read "0 KB", as if there were none.
    if (bytes != 0 && number.toDouble() == 0)
        return exact(bytes);
    if (number.contains(u'.')) {
        while (number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(u'.'))
            number.chop(1);
    }
    return number + u' ' + QLatin1String(units[unit]);
}

} // namespace krel
