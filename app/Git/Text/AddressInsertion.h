#pragma once

#include <QString>
#include <QStringView>

namespace krel {

// What a value put into a web address stands for there.
enum class AddressValue {
    // One name or id, such as a repository path: every character that is not a letter, digit or
    // "-._~" is percent-encoded, "/" included.
    single,
    // Text the address takes as it is, such as a file path under ".../blob/main/": only what the
    // place it goes into would read otherwise is encoded, so its "/" stay separators.
    asWritten,
};

// `value` ready to stand at `at` in `address`: in its path, query or fragment, as the "/" after
// "://" and the first "?" and "#" before `at` decide. Before the path (scheme, host) every value
// is taken as `single`, so no value can change where the address leads.
QString encodedForAddress(const QString& value, QStringView address, qsizetype at, AddressValue kind);

} // namespace krel
