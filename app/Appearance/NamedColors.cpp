/*
 * Reads the colour table from a compiled-in JSON resource once, on first use, and answers lookups
 * by name from it.
 */
#include "Appearance/NamedColors.h"

#include "Appearance/ApplicationResources.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace krel {

namespace {

struct Variants {
    QColor light, dark;
};

const QHash<QString, Variants>& table()
{
    static const QHash<QString, Variants> colors = [] {
        QHash<QString, Variants> result;
        // Must run before the file is opened, or the resource may not be registered yet.
        loadApplicationResources();
        QFile file(QStringLiteral(":/NamedColors.json"));
        // The static keeps whatever this returns: if the resource cannot be opened, the table
        // stays empty and every name is unknown.
        if (!file.open(QIODevice::ReadOnly))
            return result;
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = root.begin(); it != root.end(); ++it) {
            const QJsonObject v = it.value().toObject();
            const QColor light(v.value("light").toString()), dark(v.value("dark").toString());
            // An entry with just one valid variant is left out, so color() never returns an
            // invalid colour.
            if (light.isValid() && dark.isValid())
                result.insert(it.key(), {light, dark});
        }
        return result;
    }();
    return colors;
}

} // namespace

std::optional<QColor> NamedColors::color(const QString& name, bool dark)
{
    const auto found = table().find(name);
    if (found == table().end())
        return std::nullopt;
    return dark ? found->dark : found->light;
}

QStringList NamedColors::names() { return table().keys(); }

} // namespace krel
