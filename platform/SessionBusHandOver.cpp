#include "platform/SessionBusHandOver.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <string_view>
#include <vector>

// GLib names a struct field "signals", which Qt defines as a keyword.
#undef signals
#include <gio/gio.h>
#define signals Q_SIGNALS

namespace krel {

namespace {

GVariant* requestParameters(const QString& workingDirectory, const QStringList& arguments, const QByteArray& startupId)
{
    std::vector<QByteArray> texts;
    for (const QString& argument : arguments)
        texts.push_back(argument.toUtf8());
    std::vector<const char*> strings;
    for (const QByteArray& text : texts)
        strings.push_back(text.constData());
    strings.push_back(nullptr); // the list's end
    return g_variant_new("(s^ass)", workingDirectory.toUtf8().constData(), strings.data(), startupId.constData());
}

bool nameHasNoOwner(const GError* error)
{
    return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
}

} // namespace

HandOver handOverToRunningInstance(const QString& serviceName, const QString& workingDirectory,
                                   const QStringList& arguments, const QByteArray& startupId, bool inTerminal)
{
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return {};
    }
    const QDeadlineTimer deadline(handOverTimeoutMs);
    HandOver result{HandOver::Status::noAnswer, {}};
    const char* method = inTerminal ? "openTerminalRequest" : "openRequest";
    for (;;) {
        GVariant* reply = g_dbus_connection_call_sync(
            bus, serviceName.toUtf8().constData(), "/", "com.Vastrimond.Krel", method,
            requestParameters(workingDirectory, arguments, startupId), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
            int(std::max<qint64>(deadline.remainingTime(), 1)), nullptr, &error);
        if (reply) {
            const gchar* failure = nullptr;
            g_variant_get(reply, "(&s)", &failure);
            result.message = QString::fromUtf8(failure);
            result.status = result.message.isEmpty() ? HandOver::Status::opened : HandOver::Status::refused;
            g_variant_unref(reply);
            break;
        }
        if (nameHasNoOwner(error)) {
            result.status = HandOver::Status::noInstance;
            break;
        }
        // An instance of an older version knows only the request that leaves the telling to it.
        if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) && method != std::string_view("openRequest")) {
            method = "openRequest";
            g_clear_error(&error);
            continue;
        }
        // The owner left the bus without answering: it was quitting. Its name is free by now, or
        // taken by a launch a moment ahead of this one.
        const bool ownerLeft = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY);
        g_clear_error(&error);
        if (!ownerLeft || deadline.hasExpired())
            break;
    }
    g_clear_error(&error);
    g_object_unref(bus);
    return result;
}

} // namespace krel
