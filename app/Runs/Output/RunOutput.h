#pragma once

#include "CoreBindings/BtProcess.h"
#include "Runs/Output/GitResponse.h"
#include "Runs/Output/StreamOutput.h"

#include <QByteArray>
#include <QString>

namespace krel {

// One run's output, treated stream by stream as its options ask: kept whole, handed on line by
// line, or filtered.
class RunOutput {
public:
    RunOutput(StreamOutput out, StreamOutput err);

    // Both streams are kept whole, so the child's output may be taken in one piece.
    bool keptWhole() const;
    // Standard error is kept, so a failure can carry it.
    bool keepsErrors() const;
    // Both streams are kept as text, as a monitor shows them.
    bool keptAsText() const;

    void take(BtProcess::Stream stream, QByteArrayView line);
    void takeWhole(const BtProcess::Output& output);

    // The first line of standard error, whatever became of it.
    QString firstErrorLine() const;
    // Whether standard error said that the server refused the credentials.
    bool credentialsRefused() const;
    GitOutput output() const;

private:
    struct Stream {
        StreamOutput how;
        QByteArray whole;
        QString kept;
    };
    Stream& stream(BtProcess::Stream which) { return which == BtProcess::Stream::out ? out_ : err_; }

    Stream out_;
    Stream err_;
    QString firstErrorLine_;
    bool sawError_ = false;
    bool sawRefusal_ = false;
};

} // namespace krel
