/*
 * Tells an X11 desktop that a launch is finished, by marking the window with the launch's id and
 * then sending a "remove" message to the root window. Both go over Qt's own X connection, so the
 * server handles them in that order.
 */
#include "platform/Gui/StartupNotification.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>

namespace krel {

namespace {

// Waits for the server's answer. The atom is created when the name is new, since only_if_exists is
// false; a failed request gives XCB_ATOM_NONE. The reply is the caller's to free.
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// The startup-notification protocol: the message, with its closing NUL, in pieces of 20 bytes,
// the first of type _NET_STARTUP_INFO_BEGIN, the rest _NET_STARTUP_INFO, to the root window.
void broadcast(xcb_connection_t* connection, xcb_window_t root, const QByteArray& message)
{
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    const QByteArray bytes = message + '\0';
    // 45 bytes go out as pieces of 20, 20 and 5; the event is zeroed anew for each piece, so the
    // last one is padded with NULs.
    for (qsizetype sent = 0; sent < bytes.size(); sent += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = root;
        event.type = sent == 0 ? begin : more;
        std::memcpy(event.data.data8, bytes.constData() + sent, size_t(std::min<qsizetype>(20, bytes.size() - sent)));
        xcb_send_event(connection, false, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
}

// A value of the protocol is quoted when it holds a space, a quote or a backslash.
QByteArray quoted(const QByteArray& value)
{
    if (!value.contains(' ') && !value.contains('"') && !value.contains('\\'))
        return value;
    QByteArray text = value;
    // Backslashes are doubled first; the other way round, those put before the quotes would be
    // doubled too.
    text.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + text + '"';
}

} // namespace

void completeStartup(const QByteArray& startupId, QWindow* window)
{
    if (startupId.isEmpty())
        return;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    // winId() creates the native window if there is none yet, so that the property has a window to
    // be set on.
    if (window && window->winId()) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                            atom(connection, "_NET_STARTUP_ID"), atom(connection, "UTF8_STRING"), 8,
                            uint32_t(startupId.size()), startupId.constData());
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    broadcast(connection, root, "remove: ID=" + quoted(startupId));
    // xcb only buffers requests; without the flush the messages could wait there until something
    // else is sent.
    xcb_flush(connection);
}

} // namespace krel
