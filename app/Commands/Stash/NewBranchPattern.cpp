/*
 * Builds the expression on first use and hands every caller the same constant object.
 */
#include "Commands/Stash/NewBranchPattern.h"

namespace krel {

const QRegularExpression& newBranchPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^Switched to a new branch '(.+)'"),
                                            QRegularExpression::MultilineOption);
    return pattern;
}

} // namespace krel
