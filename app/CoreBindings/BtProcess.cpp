/*
 * Runs child processes through the core's C interface, either collecting the whole output or
 * handing lines on as they arrive. Both ways first turn the command into UTF-8 buffers and pointer
 * arrays that live until the core call returns. Only stream passes the cancellation token to the
 * core, so interrupter acts on streamed runs. The token is shared, which lets the interrupting
 * function outlive the BtProcess.
 */
#include "CoreBindings/BtError.h"
#include "CoreBindings/BtProcess.h"
#include "bt.h"
#include "platform/GuiThreadWait.h"
#include "platform/Log.h"

#include <vector>

namespace krel {

using krel::GitResult;
using krel::ResultError;

namespace {

// NUL-terminated UTF-8 copies that stay valid for the whole core call.
class CStrings {
public:
    explicit CStrings(const QStringList& list)
    {
        for (const QString& s : list)
            bytes_.push_back(s.toUtf8());
        // Pointers are taken only after the last copy is stored, so bytes_ does not grow while
        // they are in use.
        for (const QByteArray& b : bytes_)
            ptrs_.push_back(b.constData());
    }
    const char* const* data() const { return ptrs_.data(); }
    size_t size() const { return ptrs_.size(); }

private:
    std::vector<QByteArray> bytes_;
    std::vector<const char*> ptrs_;
};

// Lays the pairs out as name, value, name, value: A=1 and B=2 give four strings, so the count
// handed to the core is 4, not 2. The order of the pairs is kept.
QStringList flattened(const QList<QPair<QString, QString>>& pairs)
{
    QStringList list;
    for (const auto& [name, value] : pairs)
        list << name << value;
    return list;
}

// The core call's arguments, kept alive for its duration.
struct CommandArgs {
    explicit CommandArgs(const BtProcess::Command& command)
        : program(command.program.toUtf8()),
          dir(command.currentDir ? command.currentDir->toUtf8() : QByteArray()),
          args(command.arguments),
          env(flattened(command.environment)),
          input(command.input.value_or(QByteArray())),
          outputFile(command.outputFile ? command.outputFile->toUtf8() : QByteArray())
    {
        hasDir = command.currentDir.has_value();
        hasOutputFile = command.outputFile.has_value();
    }
    // An absent directory goes to the core as null, a present but empty one as an empty string;
    // the bytes alone could not tell them apart.
    const char* currentDir() const { return hasDir ? dir.constData() : nullptr; }
    const char* outputPath() const { return hasOutputFile ? outputFile.constData() : nullptr; }
    const uint8_t* inputBytes() const { return reinterpret_cast<const uint8_t*>(input.constData()); }

    QByteArray program;
    QByteArray dir;
    bool hasDir = false;
    CStrings args;
    CStrings env;
    QByteArray input;
    QByteArray outputFile;
    bool hasOutputFile = false;
};

// Must run before any other core call, as it takes the failed call's message. An unreadable
// message gives an error with empty text.
ResultError runnerError(BtResult result)
{
    if (result.rawValue == BT_CANCELED) {
        (void)BtError::lastMessage(); // consumed: the cancel is the outcome
        return ResultError(ResultError::Kind::canceled);
    }
    return ResultError(ResultError::Kind::btError, BtError::lastMessage().value_or(QString()));
}

// The returned function holds a reference, so the command must outlive it; both callers pass the
// member command_.
std::function<QString()> describe(const BtProcess::Command& command)
{
    return [&command] { return command.program + u' ' + command.arguments.join(u' '); };
}

QByteArray bytes(const uint8_t* data, size_t len)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(len));
}

// The core's C callback: context is the caller's OnLine, and any nonzero stream counts as standard
// error. The view points into the core's memory without a copy.
void forwardLine(void* context, uint8_t stream, const uint8_t* data, size_t len)
{
    const auto& onLine = *static_cast<const BtProcess::OnLine*>(context);
    onLine(stream != 0 ? BtProcess::Stream::err : BtProcess::Stream::out,
           QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(len)));
}

} // namespace

// Owns one core token for its whole life. Copying is deleted because two owners would free the
// same token.
struct BtProcess::Token {
    BtProcessCancellationToken token = bt_process_cancellation_token_new();
    Token() = default;
    Token(const Token&) = delete;
    ~Token() { bt_process_cancellation_token_free(&token); }
};

BtProcess::BtProcess(Command command) : command_(std::move(command)), token_(std::make_shared<Token>()) {}

GitResult<BtProcess::Output> BtProcess::collect() const
{
    const krel::GuiThreadWait wait("a child", describe(command_));
    const CommandArgs a(command_);
    BtProcessOutput raw{};
    const BtResult result =
        bt_run_process(a.program.constData(), a.currentDir(), a.args.data(), a.args.size(), a.env.data(),
                       a.env.size(), a.inputBytes(), size_t(a.input.size()), a.outputPath(), &raw);
    if (result.rawValue != BT_OK)
        return runnerError(result);
    // Both outputs are copied before the record that holds them is freed.
    Output output{raw.exit_code, bytes(raw.stdout_ptr, raw.stdout_len), bytes(raw.stderr_ptr, raw.stderr_len)};
    bt_free_process_output(&raw);
    return output;
}

GitResult<int> BtProcess::stream(const OnLine& onLine) const
{
    const krel::GuiThreadWait wait("a child", describe(command_));
    const CommandArgs a(command_);
    int32_t status = 0;
    // onLine is passed by address, not copied. The const_cast only fits it to the void pointer;
    // forwardLine reads it as const again.
    const BtResult result = bt_spawn_process(a.program.constData(), a.currentDir(), a.args.data(), a.args.size(),
                                             a.env.data(), a.env.size(), a.inputBytes(), size_t(a.input.size()),
                                             a.outputPath(), const_cast<OnLine*>(&onLine), forwardLine, &token_->token, &status);
    if (result.rawValue != BT_OK)
        return runnerError(result);
    if (bt_process_cancellation_token_output_cut_off(&token_->token))
        logError(QStringLiteral("stdout pipe semaphore group timeout"));
    return int(status);
}

std::function<void()> BtProcess::interrupter() const
{
    return [token = token_] {
        if (bt_process_cancellation_token_interrupt(&token->token).rawValue != BT_OK)
            logError("Failed to interrupt process: [bt] " + BtError::lastMessage().value_or(QString()));
    };
}

} // namespace krel
