#include "Widgets/TextViews/LineUnderMouse.h"

#include <algorithm>

namespace krel {

int lineNumberAt(const QString& text, qsizetype index)
{
    const qsizetype end = std::clamp<qsizetype>(index, 0, text.size());
    return int(QStringView(text).left(end).count(u'\n')) + 1;
}

} // namespace krel
