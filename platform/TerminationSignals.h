#pragma once

#include <QObject>

class QSocketNotifier;

namespace krel {

// Turns SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C in the terminal) into an orderly quit of
// the event loop, so that what quitting saves is saved. One per process.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace krel
