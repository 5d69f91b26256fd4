#pragma once

// What `secret-tool` finds in the test run's Secret Service, read back independently of Krel.

#include <QProcess>
#include <QString>

namespace krel::test {

inline QByteArray secretToolLookup(const QString& service, const QString& account)
{
    QProcess tool;
    tool.start("secret-tool", { "lookup", "service", service, "account", account });
    tool.waitForFinished(30000);
    return tool.readAllStandardOutput();
}

} // namespace krel::test
