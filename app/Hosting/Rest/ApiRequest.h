#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace krel {

enum class HttpMethod { GET, POST, PUT, DELETE };

// One call below a server's API root: the path (no query), its parameters (query of GET and
// DELETE, form body of POST and PUT) and an optional JSON body, which replaces the form.
struct ApiRequest {
    HttpMethod httpMethod = HttpMethod::GET;
    QString slug;
    QList<std::pair<QString, QString>> parameters;
    std::optional<QJsonObject> data;
};

} // namespace krel
