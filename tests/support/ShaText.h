#pragma once

// Test texts as the application's types.

#include "GitValues/Sha.h"

#include <QString>

#include <string>

namespace krel::test {

inline QString q(const std::string& text) { return QString::fromStdString(text); }

// The id of a 40-digit hex text; the text must be one.
inline krel::Sha sha(const std::string& hex) { return *krel::Sha::fromString(q(hex)); }

// An id made of one repeated hex digit.
inline krel::Sha shaOf(char digit) { return sha(std::string(40, digit)); }

} // namespace krel::test
