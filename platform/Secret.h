#pragma once

#include <QDebug>
#include <QString>

#include <ostream>

namespace krel {

// A password or token. It prints as "***" wherever it is printed (logs, qDebug, test failures),
// so that only code that asks for the text by name can put it into a header or the keychain.
class Secret {
public:
    Secret() = default;
    explicit Secret(QString text)
        : text_(std::move(text))
    {
    }

    const QString& reveal() const { return text_; }
    bool isEmpty() const { return text_.isEmpty(); }

    friend bool operator==(const Secret&, const Secret&) = default;
    friend QDebug operator<<(QDebug debug, const Secret&) { return debug << "***"; }
    friend std::ostream& operator<<(std::ostream& stream, const Secret&) { return stream << "***"; }

private:
    QString text_;
};

} // namespace krel
