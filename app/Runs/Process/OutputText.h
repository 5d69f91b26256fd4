#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace krel {

// Decoding of child output: UTF-8, else ISO Latin 1 (which accepts every byte).
class OutputText {
public:
    static std::optional<QString> decode(QByteArrayView bytes);
    // Standard error as text; never fails a run.
    static QString stderrText(const QByteArray& bytes);
};

} // namespace krel
