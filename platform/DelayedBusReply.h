#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantList>

#include <memory>

namespace krel {

// The answer to a call on the application's bus object, sent later from any thread. Copies share
// one answer: only the first send or refusal goes out. A reply dropped unanswered refuses the call,
// so that a helper never waits for an answer that cannot come.
class DelayedBusReply {
public:
    DelayedBusReply() = default;
    DelayedBusReply(const QDBusConnection& connection, const QDBusMessage& call);

    void send(const QVariantList& arguments) const;
    void refuse(const QString& reason) const;
    bool isValid() const { return state_ != nullptr; }

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace krel
