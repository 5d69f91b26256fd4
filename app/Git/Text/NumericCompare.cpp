#include "Git/Text/NumericCompare.h"

#include <algorithm>

namespace krel {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Compares the digit runs starting at a[i] and b[j]; advances both past their runs.
int compareDigitRuns(QStringView a, qsizetype& i, QStringView b, qsizetype& j)
{
    while (i < a.size() && a[i] == u'0' && i + 1 < a.size() && isDigit(a[i + 1]))
        ++i;
    while (j < b.size() && b[j] == u'0' && j + 1 < b.size() && isDigit(b[j + 1]))
        ++j;
    qsizetype ei = i, ej = j;
    while (ei < a.size() && isDigit(a[ei]))
        ++ei;
    while (ej < b.size() && isDigit(b[ej]))
        ++ej;
    if (ei - i != ej - j)
        return ei - i < ej - j ? -1 : 1;
    for (; i < ei; ++i, ++j) {
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
    }
    j = ej;
    return 0;
}

} // namespace

int compareNumerically(QStringView a, QStringView b, Qt::CaseSensitivity cs)
{
    // Reference names share long prefixes ("refs/tags/release-"): skip the equal code units at
    // once, back to the start of a digit run that the first difference may lie in.
    const qsizetype shorter = std::min(a.size(), b.size());
    qsizetype i = std::mismatch(a.begin(), a.begin() + shorter, b.begin()).first - a.begin();
    while (i > 0 && isDigit(a[i - 1]))
        --i;
    qsizetype j = i;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            if (const int r = compareDigitRuns(a, i, b, j))
                return r;
            continue;
        }
        char16_t ca = a[i].unicode(), cb = b[j].unicode();
        if (cs == Qt::CaseInsensitive) {
            ca = QChar::toCaseFolded(ca);
            cb = QChar::toCaseFolded(cb);
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

} // namespace krel
