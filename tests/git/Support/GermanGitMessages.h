#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace krel::test {

// git answers in German while this lives, as it would for a user who chose German `through` one
// variable alone. Made after the first test repository, which sets the test process's own locale.
// The locales it needs are made by scripts/install-deps; without them nothing here would speak
// German, so their absence fails the test rather than passing it.
class GermanGitMessages {
public:
    enum class Through { all, messages, language };
    static constexpr Through everyWay[] = {Through::all, Through::messages, Through::language};

    explicit GermanGitMessages(Through through = Through::all)
    {
        for (const char* needed : {"de_DE.UTF-8", "en_US.UTF-8"}) {
            if (locale_t made = newlocale(LC_ALL_MASK, needed, locale_t(nullptr)))
                freelocale(made);
            else
                ADD_FAILURE() << "the locale " << needed << " is missing: run scripts/install-deps";
        }
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        unsetenv("LANGUAGE");
        switch (through) {
        case Through::all:
            setenv("LC_ALL", "de_DE.UTF-8", 1);
            break;
        case Through::messages:
            setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
            break;
        case Through::language:
            // gettext heeds LANGUAGE only in a locale other than C: the one Krel gives git.
            setenv("LANG", "en_US.UTF-8", 1);
            setenv("LANGUAGE", "de", 1);
            break;
        }
    }
    ~GermanGitMessages()
    {
        setenv("LANG", "C", 1);
        setenv("LC_ALL", "C", 1);
        unsetenv("LC_MESSAGES");
        unsetenv("LANGUAGE");
    }
    GermanGitMessages(const GermanGitMessages&) = delete;
    GermanGitMessages& operator=(const GermanGitMessages&) = delete;

    static std::string nameOf(Through through)
    {
        return through == Through::all ? "LC_ALL" : through == Through::messages ? "LC_MESSAGES" : "LANGUAGE";
    }
};

} // namespace krel::test
