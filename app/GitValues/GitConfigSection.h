#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace krel {

// One section of a parsed git configuration, as the reference and remote readers take it:
// sections and variables in file order, names as the parser gives them.
struct GitConfigSection {
    QString name;
    QString subSection; // empty when the header has none
    QList<QPair<QString, QString>> variables;

    // The value of the last variable called exactly `key`, if any.
    std::optional<QString> lastValue(const QString& key) const
    {
        for (auto it = variables.crbegin(); it != variables.crend(); ++it) {
            if (it->first == key)
                return it->second;
        }
        return std::nullopt;
    }

    friend bool operator==(const GitConfigSection&, const GitConfigSection&) = default;
};

} // namespace krel
