#pragma once

#include <QString>

namespace krel {

class GitModule;

// Whether the commands a repository shares in its work tree may run without asking. Trust is
// given for the file as it is: any change to it asks again.
class SharedCommandsTrust {
public:
    static bool isTrusted(GitModule& module);
    // Stores the answer of the confirmation with the file's current digest.
    static void store(GitModule& module, bool trusted);
    // SHA-256 of the shared file in hexadecimal; empty when it cannot be read.
    static QString fileDigest(const GitModule& module);
};

} // namespace krel
