/*
 * Runs child processes for C callers in two ways: bt_run_process collects the output and returns
 * it at the end, while bt_spawn_process passes it to a callback and can be stopped through a
 * token. Both first turn their C arguments into a Command with read_command. bt_spawn_process also
 * returns only when the run has ended; it then stores the exit code and notes in the token whether
 * output was cut off, so the token has to outlive the call.
 */
#include "ffi/ffi.h"
#include "process/collecting_run.h"
#include "process/streaming_run.h"

#include <atomic>
#include <memory>

using namespace bt;
using bt::process::Command;
using bt::process::KillSwitch;

namespace {

// The first string that str_arg rejects ends the conversion with its error. A null currentDir or
// outputPath is not an error and leaves that field of the command at its default.
Result<Command> read_command(const char* path, const char* currentDir, const char* const* args, size_t argsLen,
                            const char* const* env, size_t envLen, const uint8_t* input, size_t inputLen,
                            const char* outputPath)
{
    Command command;
    BT_TRY_ASSIGN(auto program, ffi::str_arg(path, "path ptr"));
    command.path = std::string(program);
    if (currentDir) {
        BT_TRY_ASSIGN(auto dir, ffi::str_arg(currentDir, "current_dir ptr"));
        command.currentDir = std::string(dir);
    }
    for (size_t i = 0; i < argsLen; ++i) {
        BT_TRY_ASSIGN(auto arg, ffi::str_arg(args[i], "args_ptr"));
        command.args.emplace_back(arg);
    }
    // env is a flat list of alternating names and values, and envLen counts strings, not pairs: a
    // length of 4 gives two variables. With an odd length the last name has no value and is left
    // out.
    for (size_t i = 0; i + 1 < envLen; i += 2) {
        BT_TRY_ASSIGN(auto name, ffi::str_arg(env[i], "env key ptr"));
        BT_TRY_ASSIGN(auto value, ffi::str_arg(env[i + 1], "env value ptr"));
        command.env.emplace_back(name, value);
    }
    // Null input and input of length 0 are treated alike: command.input keeps its default.
    if (input && inputLen > 0)
        command.input = std::string(reinterpret_cast<const char*>(input), inputLen);
    if (outputPath) {
        BT_TRY_ASSIGN(auto file, ffi::str_arg(outputPath, "stdout_path"));
        command.outputPath = std::string(file);
    }
    return command;
}

uint8_t* owned_bytes(const std::string& bytes, size_t& len, size_t& cap)
{
    len = bytes.size();
    // Capacity 0 goes with the placeholder below and is what tells it apart from malloc'ed memory
    // when both reach free_part.
    cap = bytes.empty() ? 0 : bytes.size();
    if (bytes.empty()) {
        static uint8_t placeholder;
        return &placeholder; // never null, never freed
    }
    auto* out = static_cast<uint8_t*>(std::malloc(bytes.size()));
    if (!out)
        throw std::bad_alloc();
    std::memcpy(out, bytes.data(), bytes.size());
    return out;
}

// What a token's `inner` points to.
struct TokenCell {
    // Shared, because run_streaming takes a reference of its own while kill and interrupt reach
    // the same switch through the cell.
    std::shared_ptr<KillSwitch> killSwitch = std::make_shared<KillSwitch>();
    // Atomic, since the thread inside bt_spawn_process writes it while another may be asking for
    // it.
    std::atomic<bool> outputCutOff = false;
};

// The token must be non-null and not yet freed, as `inner` is dereferenced directly.
TokenCell& cell(const BtProcessCancellationToken* token) { return *static_cast<TokenCell*>(token->inner); }

} // namespace

extern "C" BtResult bt_run_process(const char* path, const char* current_dir, const char* const* args_ptr,
                                   size_t args_len, const char* const* env_ptr, size_t env_len,
                                   const uint8_t* stdin_ptr, size_t stdin_len, const char* stdout_path,
                                   BtProcessOutput* output)
{
    return bt::ffi::guarded([&]() -> BtResult {
        auto command = read_command(path, current_dir, args_ptr, args_len, env_ptr, env_len, stdin_ptr, stdin_len,
                                    stdout_path);
        if (!command)
            return ffi::fail(command.error());
        auto collected = process::run_collecting(*command);
        if (!collected)
            return ffi::fail(collected.error());
        // Output fields are filled only from here on, so a command that could not be read or run
        // leaves them as the caller passed them.
        output->exit_code = collected->exitCode;
        output->stdout_ptr = owned_bytes(collected->out, output->stdout_len, output->stdout_cap);
        output->stderr_ptr = owned_bytes(collected->err, output->stderr_len, output->stderr_cap);
        return ffi::ok();
    });
}

extern "C" void bt_free_process_output(BtProcessOutput* output)
{
    // The capacity decides here, not the length: a stream that was empty comes back with the
    // static placeholder and capacity 0.
    ffi::free_part(output->stdout_ptr, output->stdout_cap);
    ffi::free_part(output->stderr_ptr, output->stderr_cap);
}

extern "C" BtResult bt_spawn_process(const char* path, const char* current_dir, const char* const* args_ptr,
                                     size_t args_len, const char* const* env_ptr, size_t env_len,
                                     const uint8_t* stdin_ptr, size_t stdin_len, const char* stdout_path,
                                     void* context,                                      BtProcessOutputCallback callback, BtProcessCancellationToken* token,
                                     int32_t* exit_code)
{
    return bt::ffi::guarded([&]() -> BtResult {
        auto command = read_command(path, current_dir, args_ptr, args_len, env_ptr, env_len, stdin_ptr, stdin_len,
                                    stdout_path);
        if (!command)
            return ffi::fail(command.error());
        // The sink ties the callback to the caller's context pointer. It is moved into the run, so
        // this function keeps no reference to it.
        auto sink = std::make_shared<process::OutputSink>(callback, context);
        auto ended = process::run_streaming(*command, std::move(sink), cell(token).killSwitch);
        if (!ended)
            return ffi::fail(ended.error());
        // Written only once a run has delivered a result. Until then, and after a failed run, the
        // token keeps its earlier value, which is false for a new one.
        cell(token).outputCutOff = ended->outputCutOff;
        *exit_code = ended->exitCode;
        return ffi::ok();
    });
}

extern "C" BtProcessCancellationToken bt_process_cancellation_token_new(void)
{
    return BtProcessCancellationToken{new TokenCell};
}

extern "C" BtResult bt_process_cancellation_token_kill(BtProcessCancellationToken* token)
{
    return bt::ffi::guarded([&]() -> BtResult {
        // This is the switch that was given to run_streaming, so it reaches a run that another
        // thread is still waiting for.
        return ffi::status(cell(token).killSwitch->kill());
    });
}

extern "C" BtResult bt_process_cancellation_token_interrupt(BtProcessCancellationToken* token)
{
    return bt::ffi::guarded([&]() -> BtResult {
        // Uses the same switch as kill and differs only in the request made to it.
        return ffi::status(cell(token).killSwitch->interrupt());
    });
}

extern "C" bool bt_process_cancellation_token_output_cut_off(const BtProcessCancellationToken* token)
{
    return cell(token).outputCutOff;
}

extern "C" void bt_process_cancellation_token_free(BtProcessCancellationToken* token)
{
    // Must wait until bt_spawn_process has returned, because that call still writes outputCutOff
    // into the cell at its end.
    delete &cell(token);
    token->inner = nullptr;
}
