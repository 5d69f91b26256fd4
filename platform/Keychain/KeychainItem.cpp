/*
 * Reads, writes, lists and removes secrets in the desktop's secret store through libsecret's
 * blocking calls, each item being addressed by a service and an account. Passwords and JSON
 * dictionaries are two readings of the same stored bytes: both go through readData and store.
 * Errors come back as values, either a Failure in the result or an optional that is empty on
 * success.
 */
#include "platform/Keychain/KeychainItem.h"

#include <QJsonDocument>
#include <QStringDecoder>

// GLib names struct fields "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace krel {

namespace {

// Items are found by service and account alone, as other Secret Service clients address them.
const SecretSchema* schema()
{
    // Zeroed first: the attributes end at the first null name, and libsecret's reserved fields stay zero.
    static const SecretSchema value = [] {
        SecretSchema schema {};
        schema.name = "com.Vastrimond.Krel.GenericPassword";
        schema.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        schema.attributes[0] = { "service", SECRET_SCHEMA_ATTRIBUTE_STRING };
        schema.attributes[1] = { "account", SECRET_SCHEMA_ATTRIBUTE_STRING };
        return schema;
    }();
    return &value;
}

// The attribute table libsecret's v-calls take; the texts live as long as the table.
class Attributes {
public:
    Attributes(const QString& service, const QString& account)
        : service_(service.toUtf8())
        , account_(account.toUtf8())
        , table_(g_hash_table_new(g_str_hash, g_str_equal))
    {
        // The table keeps these pointers without copying the texts or freeing them, so the byte
        // arrays must stay unchanged while it is in use.
        g_hash_table_insert(table_, const_cast<char*>("service"), service_.data());
        g_hash_table_insert(table_, const_cast<char*>("account"), account_.data());
    }
    ~Attributes() { g_hash_table_unref(table_); }
    // A copy would release the same table twice and point into the other object's texts.
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    GHashTable* table() const { return table_; }

private:
    QByteArray service_, account_;
    GHashTable* table_;
};

// Takes over the error: the message is copied out before it is freed, and the caller must not
// touch it again.
KeychainItem::Failure unhandled(GError* error)
{
    KeychainItem::Failure failure { KeychainItem::Error::unhandledError, QString::fromUtf8(error->message) };
    g_error_free(error);
    return failure;
}

} // namespace

QString KeychainItem::describe(Error error)
{
    switch (error) {
    case Error::noPassword:
        return QStringLiteral("noPassword");
    case Error::unexpectedPasswordData:
        return QStringLiteral("unexpectedPasswordData");
    case Error::unhandledError:
        return QStringLiteral("unhandledError");
    }
    // Reached only by a value that is no enumerator; the switch covers all three.
    return {};
}

// A missing item is no error to libsecret: it gives a null text and leaves the error unset, so the
// error must be tested first to tell the two apart.
KeychainItem::Result<QByteArray> KeychainItem::readData() const
{
    Attributes attributes(service_, account_);
    GError* error = nullptr;
    gchar* text = secret_password_lookupv_sync(schema(), attributes.table(), nullptr, &error);
    if (error)
        return unhandled(error);
    if (!text)
        return Failure { Error::noPassword, describe(Error::noPassword) };
    QByteArray data(text);
    // libsecret's text needs its own release function, which also wipes the memory; data holds a
    // copy by then.
    secret_password_free(text);
    return data;
}

// Text that is valid JSON but not an object, such as [1], is rejected like text that does not
// parse.
KeychainItem::Result<QJsonObject> KeychainItem::readDictionary() const
{
    auto data = readData();
    if (auto* failure = std::get_if<Failure>(&data))
        return *failure;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(std::get<QByteArray>(data), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return Failure { Error::unexpectedPasswordData, describe(Error::unexpectedPasswordData) };
    return document.object();
}

KeychainItem::Result<QString> KeychainItem::readPassword() const
{
    auto data = readData();
    if (auto* failure = std::get_if<Failure>(&data))
        return *failure;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts only when its result is turned into a QString, so the type must be
    // spelled out here; with auto, hasError() below would be asked before anything was decoded.
    QString text = decoder.decode(std::get<QByteArray>(data));
    if (decoder.hasError())
        return Failure { Error::unexpectedPasswordData, describe(Error::unexpectedPasswordData) };
    return text;
}

// Reads before writing: a missing item or a readable password lets the write go ahead, while any
// other failure is returned and the stored item stays as it is.
std::optional<KeychainItem::Failure> KeychainItem::savePassword(const QString& password) const
{
    auto existing = readPassword();
    if (auto* failure = std::get_if<Failure>(&existing); failure && failure->error != Error::noPassword)
        return *failure;
    return store(password.toUtf8());
}

// Searches by service alone, so it finds the items of all accounts; no match gives an empty list,
// not a failure. The secrets themselves are not asked for here.
KeychainItem::Result<QList<KeychainItem>> KeychainItem::items(const QString& service)
{
    const QByteArray serviceText = service.toUtf8();
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    // The table only borrows this text, so serviceText must outlive the search.
    g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>(serviceText.constData()));
    GError* error = nullptr;
    // Without SECRET_SEARCH_ALL the search would stop at one item.
    GList* found = secret_password_searchv_sync(schema(), attributes, SECRET_SEARCH_ALL, nullptr, &error);
    g_hash_table_unref(attributes);
    if (error)
        return unhandled(error);
    QList<KeychainItem> items;
    for (GList* entry = found; entry; entry = entry->next) {
        GHashTable* itemAttributes = secret_retrievable_get_attributes(SECRET_RETRIEVABLE(entry->data));
        const auto* account = static_cast<const char*>(g_hash_table_lookup(itemAttributes, "account"));
        // An item stored without an account could not be addressed by a KeychainItem, so it is
        // left out.
        if (account)
            items.append(KeychainItem(service, QString::fromUtf8(account)));
        g_hash_table_unref(itemAttributes);
    }
    // The caller owns both the list and a reference to each entry; this releases the two together.
    g_list_free_full(found, g_object_unref);
    return items;
}

// Stricter than savePassword about what it replaces: a plain password such as abc is no JSON
// object, so it is kept and unexpectedPasswordData returned. In the other direction savePassword
// replaces a dictionary, whose JSON is valid UTF-8.
std::optional<KeychainItem::Failure> KeychainItem::saveDictionary(const QJsonObject& dictionary) const
{
    auto existing = readDictionary();
    if (auto* failure = std::get_if<Failure>(&existing); failure && failure->error != Error::noPassword)
        return *failure;
    return store(QJsonDocument(dictionary).toJson(QJsonDocument::Compact));
}

// Overwrites without looking, so the checks on an existing item belong in the callers. The service
// also serves as the item's label.
std::optional<KeychainItem::Failure> KeychainItem::store(const QByteArray& data) const
{
    Attributes attributes(service_, account_);
    GError* error = nullptr;
    // Storing under the same attributes replaces the item, so an update stays one item.
    secret_password_storev_sync(schema(), attributes.table(), SECRET_COLLECTION_DEFAULT, service_.toUtf8().constData(),
        data.constData(), nullptr, &error);
    if (error)
        return unhandled(error);
    return std::nullopt;
}

// Removing an item that does not exist succeeds: libsecret reports that through its return value,
// not as an error.
std::optional<KeychainItem::Failure> KeychainItem::remove() const
{
    Attributes attributes(service_, account_);
    GError* error = nullptr;
    secret_password_clearv_sync(schema(), attributes.table(), nullptr, &error);
    if (error)
        return unhandled(error);
    return std::nullopt;
}

} // namespace krel
