#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <variant>

namespace krel {

// One generic-password item of the Secret Service, named by service and account (its label is
// its service). Dictionaries are stored as compact JSON text. Nothing is logged here: failures
// are values for the caller to log.
class KeychainItem {
public:
    enum class Error { noPassword, unexpectedPasswordData, unhandledError };
    struct Failure {
        Error error;
        QString message; // the Secret Service's text for unhandledError, else the case name
    };
    template <class T> using Result = std::variant<T, Failure>;

    KeychainItem(QString service, QString account)
        : service_(std::move(service))
        , account_(std::move(account))
    {
    }

    const QString& service() const { return service_; }
    const QString& account() const { return account_; }

    Result<QByteArray> readData() const;
    Result<QJsonObject> readDictionary() const;
    // The data read as UTF-8 text.
    Result<QString> readPassword() const;
    // Updates an item that reads as a dictionary, adds a missing one; any other item is kept.
    std::optional<Failure> saveDictionary(const QJsonObject& dictionary) const;
    // Updates an item that reads as UTF-8 text, adds a missing one; any other item is kept.
    std::optional<Failure> savePassword(const QString& password) const;
    // A missing item counts as deleted.
    std::optional<Failure> remove() const;

    static QString describe(Error error);
    // Every item of the service, in the Secret Service's order; none is an empty list.
    static Result<QList<KeychainItem>> items(const QString& service);

private:
    std::optional<Failure> store(const QByteArray& data) const;
    QString service_;
    QString account_;
};

} // namespace krel
