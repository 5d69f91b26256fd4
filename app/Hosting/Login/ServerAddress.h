#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace krel {

// A server address typed into a login sheet. A token is sent to it, so it needs a host and
// https; plain http only to this machine. The text is kept as typed otherwise.
namespace ServerAddress {

std::optional<QUrl> parse(const QString& text);
// Why `parse` refuses the text, for the user; empty for an accepted or empty text.
QString problem(const QString& text);
// GitHub Enterprise Server: one trailing "/" dropped; scheme and host in lower case, the path
// as typed.
std::optional<QUrl> parseEnterprise(const QString& text);
// Whether both addresses reach the same server: scheme and host ignore case, "localhost" and the
// loopback addresses are one, a default port counts as written, trailing "/" do not count.
bool sameServer(const QUrl& a, const QUrl& b);

} // namespace ServerAddress

} // namespace krel
