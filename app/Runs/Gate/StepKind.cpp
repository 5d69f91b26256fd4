/*
 * Lists the step kinds by counting from zero up to kindCount, which works only while the
 * enumerators keep their consecutive default values.
 */
#include "Runs/Gate/StepKind.h"

namespace krel::git::loss {

const std::vector<StepKind>& everyStepKind()
{
    static const std::vector<StepKind> kinds = [] {
        std::vector<StepKind> all;
        for (int kind = 0; kind < int(StepKind::kindCount); ++kind)
            all.push_back(StepKind(kind));
        return all;
    }();
    return kinds;
}

} // namespace krel::git::loss
