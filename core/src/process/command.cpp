/*
 * Joins a command into one line for messages, without quoting arguments.
 */
#include "process/command.h"

namespace bt::process {

std::string Command::text() const
{
    std::string out = path;
    for (const auto& arg : args) {
        out += ' ';
        out += arg;
    }
    return out;
}

} // namespace bt::process
