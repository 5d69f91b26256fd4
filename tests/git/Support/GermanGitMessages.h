#pragma once

#include <cstdlib>

namespace krel::test {

// git answers in German while this lives, as it would for a user who set these. Made after the
// first test repository, which sets the test process's own locale.
class GermanGitMessages {
public:
    // The variable that carries the user's locale: LC_ALL, or LC_MESSAGES alone.
    enum class Through { all, messages };

    explicit GermanGitMessages(Through through = Through::all)
    {
        if (through == Through::all) {
            setenv("LC_ALL", "C.UTF-8", 1);
        } else {
            unsetenv("LC_ALL");
            setenv("LC_MESSAGES", "C.UTF-8", 1);
        }
        setenv("LANGUAGE", "de", 1);
    }
    ~GermanGitMessages()
    {
        setenv("LC_ALL", "C", 1);
        unsetenv("LC_MESSAGES");
        unsetenv("LANGUAGE");
    }
    GermanGitMessages(const GermanGitMessages&) = delete;
    GermanGitMessages& operator=(const GermanGitMessages&) = delete;
};

} // namespace krel::test
