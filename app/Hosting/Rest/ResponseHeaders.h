#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace krel {

// The header fields of an answer, as sent. Names are looked up ignoring case, as HTTP defines
// them (HTTP/2 servers send them in lower case).
class ResponseHeaders {
public:
    ResponseHeaders() = default;
    explicit ResponseHeaders(QList<std::pair<QByteArray, QByteArray>> fields)
        : fields_(std::move(fields))
    {
    }

    std::optional<QString> value(const QByteArray& name) const
    {
        for (const auto& [key, value] : fields_)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return QString::fromLatin1(value);
        return std::nullopt;
    }
    const QList<std::pair<QByteArray, QByteArray>>& fields() const { return fields_; }

private:
    QList<std::pair<QByteArray, QByteArray>> fields_;
};

} // namespace krel
