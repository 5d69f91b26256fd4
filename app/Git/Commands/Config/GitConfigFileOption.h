/*
 * Ties a choice between the repository's and the user's configuration to the option text git
 * expects, in both directions.
 */
#pragma once

#include <QString>

#include <optional>

namespace krel {

// The configuration file a config command addresses, as git's option text.
class GitConfigFileOption {
public:
    enum class Value { local, global };

    static GitConfigFileOption local() { return GitConfigFileOption(Value::local); }
    static GitConfigFileOption global() { return GitConfigFileOption(Value::global); }
    // Only the exact option texts match, so fromRawValue undoes rawValue and other input gives
    // none.
    static std::optional<GitConfigFileOption> fromRawValue(const QString& raw)
    {
        if (raw == QLatin1String("--local"))
            return local();
        if (raw == QLatin1String("--global"))
            return global();
        return std::nullopt;
    }

    Value value() const { return value_; }
    // Everything but local maps to "--global", so a new enum value needs its own case here and in
    // fromRawValue.
    QString rawValue() const { return value_ == Value::local ? QStringLiteral("--local") : QStringLiteral("--global"); }

    friend bool operator==(GitConfigFileOption, GitConfigFileOption) = default;

private:
    explicit GitConfigFileOption(Value value) : value_(value) {}
    Value value_;
};

} // namespace krel
