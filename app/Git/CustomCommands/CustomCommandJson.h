#pragma once

#include "Git/CustomCommands/CustomCommand.h"

#include <QByteArray>
#include <QJsonValue>

#include <optional>

namespace krel {

// The one reader and writer of the custom-commands file format: a JSON array whose first
// element is {"version": 2} when it holds commands. Reading is tolerant: a malformed command,
// action, button or control is dropped (commands and unknown action types with an error log
// line) and the rest still loads.
namespace CustomCommandJson {

// Pretty-printed with sorted keys; always version 2. Nothing when serialisation fails.
std::optional<QByteArray> encode(const CustomCommands& commands);
// The commands of a whole file in name order; nothing when the value is not an array.
std::optional<CustomCommands> decodeFile(const QJsonValue& json, bool shared);
CustomCommandPtr decode(const QJsonValue& json, bool shared, qint64 version);
CustomCommandActionPtr decodeAction(const QJsonValue& json);

} // namespace CustomCommandJson

} // namespace krel
