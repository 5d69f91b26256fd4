#pragma once

#include <QColor>
#include <QStringList>

#include <optional>

namespace krel {

// The application's named colours, each with a light and a dark variant (":/NamedColors.json").
class NamedColors {
public:
    static std::optional<QColor> color(const QString& name, bool dark);
    static QStringList names();
};

} // namespace krel
