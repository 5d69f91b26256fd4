#pragma once

#include "syntax_highlighting/rules/grammar.h"

#include <string_view>

namespace bt {

// The grammar for a path's last component: a few whole names, otherwise the lowercased
// extension. Nothing for a name without one or an unknown one.
const Grammar* grammar_for_path(std::string_view path);

} // namespace bt
