#include "platform/SessionBusHandOver.h"

#include <vector>

// GLib names a struct field "signals", which Qt defines as a keyword.
#undef signals
#include <gio/gio.h>
#define signals Q_SIGNALS

namespace krel {

std::optional<bool> handOverToRunningInstance(const QString& serviceName, const QString& workingDirectory,
                                              const QStringList& arguments)
{
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return std::nullopt;
    }
    std::vector<QByteArray> texts;
    for (const QString& argument : arguments)
        texts.push_back(argument.toUtf8());
    std::vector<const char*> strings;
    for (const QByteArray& text : texts)
        strings.push_back(text.constData());
    strings.push_back(nullptr); // the list's end
    GVariant* parameters = g_variant_new("(s^as)", workingDirectory.toUtf8().constData(), strings.data());
    GVariant* reply = g_dbus_connection_call_sync(bus, serviceName.toUtf8().constData(), "/", "com.Vastrimond.Krel",
                                                  "openRequest", parameters, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                  handOverTimeoutMs, nullptr, &error);
    std::optional<bool> result;
    if (reply) {
        g_variant_unref(reply);
        result = true;
    } else if (!g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) &&
               !g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER)) {
        result = false;
    }
    g_clear_error(&error);
    g_object_unref(bus);
    return result;
}

} // namespace krel
