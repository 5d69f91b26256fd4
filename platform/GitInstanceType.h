#pragma once

#include <QString>

namespace krel {

// Which git the application runs: the one installed with it ("internal"), the system's,
// Homebrew's, or one the user picked.
struct GitInstanceType {
    enum class Kind { System, Local, Custom, Brew };
    Kind kind = Kind::Local;
    QString customPath; // only for Custom

    static GitInstanceType system() { return {Kind::System, {}}; }
    static GitInstanceType local() { return {Kind::Local, {}}; }
    static GitInstanceType brew() { return {Kind::Brew, {}}; }
    static GitInstanceType custom(const QString& path) { return {Kind::Custom, path}; }

    bool operator==(const GitInstanceType&) const = default;
};

} // namespace krel
