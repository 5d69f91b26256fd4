#pragma once

#include "Git/CustomCommands/CustomCommand.h"

#include <QString>

class QTextEdit;

namespace krel {

// The help texts of the custom-command editors: a bold header, then regular text, both small
// and in the secondary label colour.
namespace CustomCommandHelpTexts {

void show(QTextEdit* view, const QString& header, const QString& body);
// A read-only help view.
QTextEdit* makeView(QWidget* parent);

// For each control of the command's dialog, the variables it gives its actions.
QString controlsVariables(const CustomCommand& command);
// What a control of that kind does and the variable number `number` it fills.
QString controlKindHeader(CustomCommandControl::Kind kind);
QString controlKindBody(CustomCommandControl::Kind kind, int number);

} // namespace CustomCommandHelpTexts

} // namespace krel
