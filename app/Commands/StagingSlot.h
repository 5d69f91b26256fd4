#pragma once

#include "Commands/CommandSupport.h"

#include <QObject>

#include <memory>

namespace krel {

class Job;

// The commit view's one slot for staging work: a discard holds it while it runs, its file lists
// stay disabled meanwhile, and further discards are refused.
class StagingSlot : public QObject {
public:
    using QObject::QObject;

    virtual bool isTaken() const = 0;
    virtual void take(std::shared_ptr<Job> job) = 0;
    // Frees the slot, enables the file lists again and restores their selection.
    virtual void release() = 0;

    // Runs a discard in the slot as a job (kept in the log, never shown at once); nothing runs
    // while the slot is taken. At its end the slot is freed, a cancelled job included; unless
    // cancelled, its failure is shown, `bits` refreshed (status first) and `then` called.
    static void runDiscard(StagingSlot* slot, SheetHost& host, const QString& name, CommandSupport::JobWork work,
                           Subdomain bits, std::function<void(SheetHost&)> then = {});
};

} // namespace krel
