/*
 * Builds errors whose kind is fixed by the root failure: context only appends a message and leaves
 * the kind alone, so callers can still test it after any wrapping. text walks the messages
 * backwards, since the root is stored first.
 */
#include "utils/error.h"

#include <cstring>

namespace bt {

Error::Error(std::string message, Kind kind) : kind_(kind)
{
    messages_.push_back(std::move(message));
}

std::string system_error(int errorNumber)
{
    return std::string(std::strerror(errorNumber)) + " (os error " + std::to_string(errorNumber) + ")";
}

Error Error::canceled() { return Error("canceled", Kind::Canceled); }

Error Error::not_commit_object() { return Error("not a commit object", Kind::NotCommitObject); }

Error Error::not_found(std::string message) { return Error(std::move(message), Kind::NotFound); }

Error Error::damaged_graph(std::string message) { return Error(std::move(message), Kind::DamagedGraph); }

Error Error::context(std::string outer) &&
{
    messages_.push_back(std::move(outer));
    return std::move(*this);
}

Error Error::context(std::string outer) const &
{
    Error copy = *this;
    // The move selects the && overload; calling context on the plain copy would also work but copy
    // the messages once more.
    return std::move(copy).context(std::move(outer));
}

std::string Error::text() const
{
    std::string out;
    for (auto it = messages_.rbegin(); it != messages_.rend(); ++it) {
        if (it != messages_.rbegin())
            out += ": ";
        out += *it;
    }
    return out;
}

} // namespace bt
