/*
 * Starts an Xvfb server on an unused display number, connects to it through xcb and collects the
 * startup messages that other clients send to its root window. The constructor does all the setup
 * and returns early when a step fails, so ready() has to be true before startupMessages() is
 * called: without a started server there is no connection to poll. Each call of startupMessages()
 * drains the waiting events and returns everything gathered since construction, while an
 * unfinished message stays in partial_ for the next call.
 */
#pragma once

// A private X display (Xvfb) for the tests that need what only a real X server shows, and a
// listener for the startup-notification messages sent to its root window.

#include "ui/UiApplication.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace krel::test {

class VirtualDisplay {
public:
    VirtualDisplay()
    {
        // The process id spreads test runs over 200 to 699, so process 1234 begins its search at
        // 434.
        int number = 200 + int(QCoreApplication::applicationPid() % 500);
        while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
               QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            ++number;
        name_ = QStringLiteral(":%1").arg(number);
        server_.start(QStringLiteral("Xvfb"), {name_, QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                                QStringLiteral("tcp")});
        if (!server_.waitForStarted(10000))
            return;
        waitFor([&] { return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)); }, 10000);
        connection_ = xcb_connect(name_.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(connection_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // Startup messages are sent to the root window with the property-change mask, so a client
        // that has not selected it there does not receive them.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        begin_ = atom("_NET_STARTUP_INFO_BEGIN");
        more_ = atom("_NET_STARTUP_INFO");
        xcb_flush(connection_);
        ready_ = true;
    }
    ~VirtualDisplay()
    {
        // xcb_connect() returns an object even when connecting failed, so it is released whether
        // or not ready_ was set.
        if (connection_)
            xcb_disconnect(connection_);
        server_.kill();
        server_.waitForFinished(10000);
    }
    bool ready() const { return ready_; }
    const QString& name() const { return name_; }

    // The startup-notification messages received so far, whole.
    QList<QByteArray> startupMessages()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            // The top bit marks events that another client sent, as these messages are, so it is
            // masked off before the comparison.
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                if (message->type == begin_)
                    partial_.clear();
                if (message->type == begin_ || message->type == more_) {
                    const char* data = reinterpret_cast<const char*>(message->data.data8);
                    // A piece that fills all 20 bytes has no closing zero, so the length is
                    // bounded. A shorter piece ends the message: 45 bytes arrive as 20, 20 and 5,
                    // and exactly 40 need a third, empty piece.
                    const size_t length = strnlen(data, 20);
                    partial_.append(data, qsizetype(length));
                    if (length < 20)
                        messages_.append(std::exchange(partial_, {}));
                }
            }
            std::free(event);
        }
        return messages_;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, false, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }

    QString name_;
    QProcess server_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t begin_ = XCB_ATOM_NONE;
    xcb_atom_t more_ = XCB_ATOM_NONE;
    bool ready_ = false;
    QByteArray partial_;
    QList<QByteArray> messages_;
};

} // namespace krel::test
