/*
 * Collects the two output streams of one child, each by its own StreamOutput. Bytes arrive through
 * take() piece by piece or through takeWhole() at once, and output() builds the result at the end.
 * Whole streams stay undecoded until they are asked for, while the others are decoded and dealt
 * with line by line. There is no lock here, so calls to take() must not overlap.
 */
#include "Runs/Environment/CredentialRuns.h"
#include "Runs/Output/RunOutput.h"
#include "Runs/Process/OutputText.h"

namespace krel {

namespace {

bool isWhole(const StreamOutput& how)
{
    // A file stream counts as whole because it needs no handling line by line; output() returns
    // nothing for it.
    return how.kind == StreamOutput::Kind::text || how.kind == StreamOutput::Kind::bytes
        || how.kind == StreamOutput::Kind::file;
}

QString withoutTerminator(QString line)
{
    // Removes one terminator at most: "a\r\n" becomes "a", but "a\n\n" becomes "a\n".
    if (line.endsWith(QLatin1String("\r\n")))
        line.chop(2);
    else if (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

RunOutput::RunOutput(StreamOutput out, StreamOutput err) : out_{std::move(out), {}, {}}, err_{std::move(err), {}, {}}
{
}

bool RunOutput::keptWhole() const { return isWhole(out_.how) && isWhole(err_.how); }

bool RunOutput::keepsErrors() const { return err_.how.kind != StreamOutput::Kind::lines; }

bool RunOutput::keptAsText() const
{
    return out_.how.kind == StreamOutput::Kind::text && err_.how.kind == StreamOutput::Kind::text;
}

void RunOutput::take(BtProcess::Stream which, QByteArrayView bytes)
{
    Stream& s = stream(which);
    if (isWhole(s.how)) {
        s.whole.append(bytes);
        return;
    }
    // Lines are whole, so decoding them one by one loses nothing.
    const QString line = *OutputText::decode(bytes);
    // Noted before the line is handed on or filtered, so firstErrorLine() and credentialsRefused()
    // also know lines that are not kept. The flag, not the text, marks the first line, since that
    // line may be blank.
    if (which == BtProcess::Stream::err && !sawError_) {
        sawError_ = true;
        firstErrorLine_ = line;
    }
    if (which == BtProcess::Stream::err && CredentialRuns::isRefusal(line))
        sawRefusal_ = true;
    if (s.how.kind == StreamOutput::Kind::lines) {
        s.how.handler(line);
        return;
    }
    const QString bare = withoutTerminator(line);
    if (s.how.filter(bare)) {
        s.kept += bare;
        s.kept += '\n';
    }
}

void RunOutput::takeWhole(const BtProcess::Output& output)
{
    // Replaces what the streams held, so it is an alternative to take(), not an addition.
    out_.whole = output.out;
    err_.whole = output.err;
}

QString RunOutput::firstErrorLine() const
{
    if (!isWhole(err_.how))
        return firstErrorLine_;
    // Cuts after the first line feed and keeps it, as take() does for a streamed line; without
    // one, the whole text is the line.
    const qsizetype end = err_.whole.indexOf('\n');
    return OutputText::stderrText(end < 0 ? err_.whole : err_.whole.left(end + 1));
}

bool RunOutput::credentialsRefused() const
{
    return isWhole(err_.how) ? CredentialRuns::isRefusal(OutputText::stderrText(err_.whole)) : sawRefusal_;
}

GitOutput RunOutput::output() const
{
    GitOutput output;
    switch (out_.how.kind) {
    case StreamOutput::Kind::text:
        output.stdoutText = *OutputText::decode(out_.whole);
        break;
    case StreamOutput::Kind::bytes:
        output.stdoutData = out_.whole;
        break;
    case StreamOutput::Kind::filtered:
        output.stdoutText = out_.kept;
        break;
    case StreamOutput::Kind::lines:
    case StreamOutput::Kind::file:
        break;
    }
    // For a stream handed on by lines, `whole` is still empty, so no error text is returned.
    output.stderrText = err_.how.kind == StreamOutput::Kind::filtered ? err_.kept : OutputText::stderrText(err_.whole);
    return output;
}

} // namespace krel
