#pragma once

#include <string>
#include <utility>
#include <vector>

namespace bt {

// A failure with its chain of context messages. Contexts are added outside-in as the failure
// travels up, and the flattened text reads outermost first: "outer: inner: root".
class Error {
public:
    enum class Kind : unsigned char {
        Message,         // an anonymous message
        Canceled,        // "canceled": status 2
        NotCommitObject, // "not a commit object"
        Build,           // the multi-pattern matcher could not be built
        NotFound,        // status 3: the object or file does not exist; carries no stored text
        DamagedGraph,    // the commit graph contradicts itself; the objects must answer instead
    };

    explicit Error(std::string message, Kind kind = Kind::Message);

    static Error canceled();
    static Error not_commit_object();
    static Error not_found(std::string message = "not found");
    static Error damaged_graph(std::string message);

    // Wraps this failure in an outer context message.
    Error context(std::string outer) &&;
    Error context(std::string outer) const &;

    std::string text() const;
    Kind root_kind() const { return kind_; }
    bool is_canceled() const { return kind_ == Kind::Canceled; }
    bool is_not_found() const { return kind_ == Kind::NotFound; }
    bool is_damaged_graph() const { return kind_ == Kind::DamagedGraph; }

private:
    std::vector<std::string> messages_; // innermost (root) first
    Kind kind_;
};

// The system's message for an errno value, with the number: "<message> (os error <n>)".
std::string system_error(int errorNumber);

} // namespace bt
