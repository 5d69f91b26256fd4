/*
 * Lets a D-Bus call be answered after its handler has returned. The call and its connection live
 * in a shared State, and both send() and refuse() go through State::answer(), which lets the first
 * reply out and drops later ones. If the State dies unanswered, its destructor sends an error, so
 * the caller need not wait for its timeout.
 */
#include "platform/DelayedBusReply.h"

#include <mutex>

namespace krel {

namespace {
const QString refusedError = QStringLiteral("com.Vastrimond.Krel.Error.Refused");
}

struct DelayedBusReply::State {
    State(const QDBusConnection& connection, const QDBusMessage& call) : connection(connection), call(call) {}
    ~State()
    {
        if (!answered)
            connection.send(call.createErrorReply(refusedError, QStringLiteral("Not answered")));
    }

    bool answer(const QDBusMessage& reply)
    {
        // Check and set share one lock, so of two threads answering at once just one sends.
        std::lock_guard lock(mutex);
        if (answered)
            return false;
        answered = true;
        connection.send(reply);
        return true;
    }

    std::mutex mutex;
    QDBusConnection connection;
    QDBusMessage call;
    bool answered = false;
};

DelayedBusReply::DelayedBusReply(const QDBusConnection& connection, const QDBusMessage& call)
    : state_(std::make_shared<State>(connection, call))
{
}

void DelayedBusReply::send(const QVariantList& arguments) const
{
    if (state_)
        state_->answer(state_->call.createReply(arguments));
}

void DelayedBusReply::refuse(const QString& reason) const
{
    if (state_)
        state_->answer(state_->call.createErrorReply(refusedError, reason));
}

} // namespace krel
