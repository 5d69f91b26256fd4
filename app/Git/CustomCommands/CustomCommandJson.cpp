/*
 * Converts custom commands to and from a JSON array whose first element may state the format
 * version. encode() writes that entry and then one object per command, descending through the
 * dialog and its controls and buttons to the actions. decodeFile() reads the version, passes it to
 * decode() for every remaining element and sorts the result by name. Reading is strict within an
 * element but tolerant across them: a command, control or button that lacks a required field is
 * left out, and its siblings are kept. The keys written by the encode functions must match those
 * the decode functions ask for.
 */
#include "Git/CustomCommands/CustomCommandJson.h"

#include "platform/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace krel {

namespace CustomCommandJson {

namespace {

// Writes a missing text as null instead of leaving the key out. stringIfString() turns null back
// into no value, so a missing text and an empty one stay distinct after a round trip.
QJsonValue optionalString(const std::optional<QString>& text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

std::optional<QString> stringIfString(const QJsonObject& object, const char* key)
{
    // A missing key gives an undefined value, which is not a string, so a missing key, null and a
    // wrong type all end as no value.
    const QJsonValue value = object.value(QLatin1StringView(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// Writes just the fields of the action's kind. decodeAction() requires each of them with the right
// type, so a key left out here would make the saved action unreadable.
QJsonObject encodeAction(const CustomCommandAction& action)
{
    switch (action.kind) {
    case CustomCommandAction::Kind::process:
        return {{"type", "process"},
                {"path", action.path},
                {"args", action.parameters},
                {"showOutput", action.showOutput},
                {"waitForExit", action.waitForExit}};
    case CustomCommandAction::Kind::sh:
        return {{"type", "sh"},
                {"script", action.script},
                {"showOutput", action.showOutput},
                {"waitForExit", action.waitForExit}};
    case CustomCommandAction::Kind::url:
        return {{"type", "url"}, {"url", action.urlText}};
    case CustomCommandAction::Kind::cancel:
        // Cancel has no fields of its own; leaving the switch also gives the function a result on
        // every path.
        break;
    }
    return {{"type", "cancel"}};
}

// Both text boxes share the type "textBox" and are told apart by "textBoxType", which
// decodeControl() checks second.
QJsonObject encodeControl(const CustomCommandControl& control)
{
    using Kind = CustomCommandControl::Kind;
    switch (control.kind) {
    case Kind::genericTextBox:
        return {{"type", "textBox"},
                {"textBoxType", "generic"},
                {"title", control.title},
                {"text", optionalString(control.text)},
                {"placeholder", optionalString(control.placeholder)}};
    case Kind::pathTextBox:
        return {{"type", "textBox"},
                {"textBoxType", "filepath"},
                {"title", control.title},
                {"dialogType", CustomCommandControl::dialogTypeRawValue(control.dialogType)},
                {"defaultDirectory", optionalString(control.defaultDirectory)},
                {"filename", optionalString(control.filename)}};
    case Kind::dropdown:
        return {{"type", "dropdown"}, {"title", control.title}, {"dropdownType", "references"}, {"filter", control.filter}};
    case Kind::checkBox:
        break;
    }
    return {{"type", "checkBox"},
            {"title", control.title},
            {"defaultValue", control.defaultValue},
            {"checkedValue", optionalString(control.checkedValue)},
            {"uncheckedValue", optionalString(control.uncheckedValue)}};
}

// Every control and every button's action must be non-null, as both are dereferenced unchecked.
// Arrays keep the order of the dialog, which matters because variables refer to controls by
// number.
QJsonObject encodeUI(const CustomCommandUI& ui)
{
    QJsonArray controls;
    for (const auto& control : ui.controls)
        controls.append(encodeControl(*control));
    QJsonArray buttons;
    for (const auto& button : ui.buttons)
        buttons.append(QJsonObject{{"title", button.title}, {"action", encodeAction(*button.action)}});
    return {{"title", ui.title}, {"description", ui.description}, {"controls", controls}, {"buttons", buttons}};
}

// Neither `shared` nor `version` is written per command; decode() receives both from its caller.
QJsonObject encodeCommand(const CustomCommand& command)
{
    QJsonObject object{{"name", command.name}, {"target", CustomCommand::rawValue(command.target)}};
    // No list and an empty list are written alike, by omitting the key, and decode() reads both
    // back as an empty list.
    if (command.referenceTargets && !command.referenceTargets->empty()) {
        QJsonArray kinds;
        for (auto kind : *command.referenceTargets)
            kinds.append(CustomCommand::rawValue(kind));
        object["referenceTargets"] = kinds;
    }
    // OS::any writes no key, which decode() maps back to any.
    if (command.os == CustomCommand::OS::windows)
        object["os"] = "windows";
    else if (command.os == CustomCommand::OS::mac)
        object["os"] = "macOS";
    else if (command.os == CustomCommand::OS::linux)
        object["os"] = "linux";
    // Action and dialog are written independently; a command with neither would be refused by
    // decode().
    if (command.action)
        object["action"] = encodeAction(*command.action);
    if (command.ui)
        object["ui"] = encodeUI(*command.ui);
    return object;
}

// Returns null for a control it cannot read, and decodeUI() then leaves it out. The title and the
// fields that select the kind are required, while optional texts of a wrong type simply count as
// absent.
CustomCommandControlPtr decodeControl(const QJsonValue& json)
{
    const QJsonObject object = json.toObject();
    const QString type = object.value(QLatin1StringView("type")).toString();
    const auto title = stringIfString(object, "title");
    if (!json.isObject() || !title)
        return nullptr;
    if (type == QLatin1String("textBox")) {
        const QString textBoxType = object.value(QLatin1StringView("textBoxType")).toString();
        if (textBoxType == QLatin1String("generic"))
            return CustomCommandControl::genericTextBox(*title, stringIfString(object, "text"),
                                                        stringIfString(object, "placeholder"));
        if (textBoxType == QLatin1String("filepath")) {
            const auto dialogType = CustomCommandControl::dialogTypeFrom(object.value(QLatin1StringView("dialogType")).toString());
            // A missing or non-string value reaches dialogTypeFrom() as empty text, so the type is
            // checked separately and the control refused whatever that call returned.
            if (!dialogType || !object.value(QLatin1StringView("dialogType")).isString())
                return nullptr;
            return CustomCommandControl::pathTextBox(*title, *dialogType, stringIfString(object, "defaultDirectory"),
                                                     stringIfString(object, "filename"));
        }
        return nullptr;
    }
    if (type == QLatin1String("dropdown")) {
        const auto filter = stringIfString(object, "filter");
        if (object.value(QLatin1StringView("dropdownType")).toString() != QLatin1String("references") || !filter)
            return nullptr;
        return CustomCommandControl::dropdown(*title, *filter);
    }
    if (type == QLatin1String("checkBox")) {
        // toBool() would turn a missing or mistyped value into false, so the type is checked first
        // instead of silently leaving the box unchecked.
        if (!object.value(QLatin1StringView("defaultValue")).isBool())
            return nullptr;
        return CustomCommandControl::checkBox(*title, object.value(QLatin1StringView("defaultValue")).toBool(),
                                              stringIfString(object, "checkedValue"),
                                              stringIfString(object, "uncheckedValue"));
    }
    return nullptr;
}

// Also called when a command has no "ui" key: the undefined value is not an object, so the result
// is null. Title, description and a "buttons" array are required.
CustomCommandUIPtr decodeUI(const QJsonValue& json)
{
    const QJsonObject object = json.toObject();
    const auto title = stringIfString(object, "title");
    const auto description = stringIfString(object, "description");
    if (!json.isObject() || !title || !description || !object.value(QLatin1StringView("buttons")).isArray())
        return nullptr;
    auto ui = std::make_shared<CustomCommandUI>();
    ui->title = *title;
    ui->description = *description;
    // "controls" is optional, since toArray() gives an empty array for a missing key.
    for (const QJsonValue& element : object.value(QLatin1StringView("controls")).toArray()) {
        if (auto control = decodeControl(element))
            ui->controls.push_back(std::move(control));
    }
    for (const QJsonValue& element : object.value(QLatin1StringView("buttons")).toArray()) {
        const QJsonObject button = element.toObject();
        const auto buttonTitle = stringIfString(button, "title");
        // A button without a title or a readable action is skipped. The dialog is still returned,
        // even if no button remains.
        if (!buttonTitle || !button.value(QLatin1StringView("action")).isObject())
            continue;
        if (auto action = decodeAction(button.value(QLatin1StringView("action"))))
            ui->buttons.push_back({*buttonTitle, std::move(action)});
    }
    return ui;
}

// Tells two kinds of bad input apart. An unknown name is skipped, so one known and one unknown
// name give a list of one; an element that is not a string, such as 3, rejects the whole array,
// and the caller can try another key.
std::optional<std::vector<CustomCommand::ReferenceTarget>> stringArray(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    std::vector<CustomCommand::ReferenceTarget> kinds;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        if (const auto kind = CustomCommand::referenceTargetFrom(element.toString()))
            kinds.push_back(*kind);
    }
    return kinds;
}

} // namespace

// Commands must be non-null. An empty list gives a plain empty array without a version entry, and
// two commands give three elements.
std::optional<QByteArray> encode(const CustomCommands& commands)
{
    QJsonArray array;
    // The entry must come first, because decodeFile() looks for it only at index 0. It applies to
    // all commands that follow.
    if (!commands.empty())
        array.append(QJsonObject{{"version", CustomCommand::currentVersion}});
    for (const auto& command : commands)
        array.append(encodeCommand(*command));
    const QByteArray data = QJsonDocument(array).toJson(QJsonDocument::Indented);
    // Even an empty array serialises to its brackets, so no bytes at all means that serialising
    // failed.
    if (data.isEmpty()) {
        logError(QStringLiteral("Cannot encode CustomCommand to JSON."));
        logError(QStringLiteral("The JSON document could not be serialised"));
        return std::nullopt;
    }
    return data;
}

// Returns null unless the type is known and all fields of that type are present with the right
// JSON type; nothing is filled in with a default. Only an unknown type name is logged here.
CustomCommandActionPtr decodeAction(const QJsonValue& json)
{
    const QJsonObject object = json.toObject();
    if (!object.value(QLatin1StringView("type")).isString())
        return nullptr;
    const QString type = object.value(QLatin1StringView("type")).toString();
    // Read ahead for the two kinds that run something; a url or cancel action ignores both,
    // whatever they hold.
    const QJsonValue showOutput = object.value(QLatin1StringView("showOutput"));
    const QJsonValue waitForExit = object.value(QLatin1StringView("waitForExit"));
    if (type == QLatin1String("process")) {
        const auto path = stringIfString(object, "path");
        const auto args = stringIfString(object, "args");
        if (!path || !args || !showOutput.isBool() || !waitForExit.isBool())
            return nullptr;
        return CustomCommandAction::process(*path, *args, showOutput.toBool(), waitForExit.toBool());
    }
    if (type == QLatin1String("sh")) {
        const auto script = stringIfString(object, "script");
        if (!script || !showOutput.isBool() || !waitForExit.isBool())
            return nullptr;
        return CustomCommandAction::sh(*script, showOutput.toBool(), waitForExit.toBool());
    }
    if (type == QLatin1String("url")) {
        const auto url = stringIfString(object, "url");
        return url ? CustomCommandAction::url(*url) : nullptr;
    }
    if (type == QLatin1String("cancel"))
        return CustomCommandAction::cancel();
    logError(QStringLiteral("Cannot parse custom command action"));
    return nullptr;
}

// Builds one command, or returns null when target, name, or both action and dialog are unusable.
// `shared` and `version` describe the whole file and are copied into the command.
CustomCommandPtr decode(const QJsonValue& json, bool shared, qint64 version)
{
    const QJsonObject object = json.toObject();
    const auto target = CustomCommand::targetFrom(object.value(QLatin1StringView("target")).toString());
    const auto name = stringIfString(object, "name");
    if (!json.isObject() || !object.value(QLatin1StringView("target")).isString() || !target || !name) {
        logError(QStringLiteral("Custom command can't be parsed and will be skipped"));
        return nullptr;
    }
    auto command = std::make_shared<CustomCommand>();
    command->target = *target;
    command->name = *name;
    // Accepts two keys. "refTargets" is tried first and wins if both are valid;
    // "referenceTargets", the one encodeCommand() writes, is used when the first is missing or
    // malformed.
    command->referenceTargets = stringArray(object.value(QLatin1StringView("refTargets")));
    if (!command->referenceTargets)
        command->referenceTargets = stringArray(object.value(QLatin1StringView("referenceTargets")));
    if (!command->referenceTargets)
        command->referenceTargets.emplace();
    const QString os = object.value(QLatin1StringView("os")).toString();
    // Any other text, and a missing key, means the command applies to every system.
    command->os = os == QLatin1String("windows") ? CustomCommand::OS::windows
                  : os == QLatin1String("macOS") ? CustomCommand::OS::mac
                  : os == QLatin1String("linux") ? CustomCommand::OS::linux
                                                 : CustomCommand::OS::any;
    // An action that is present but unreadable stays null. The command survives that if it has a
    // usable dialog.
    if (object.value(QLatin1StringView("action")).isObject())
        command->action = decodeAction(object.value(QLatin1StringView("action")));
    command->ui = decodeUI(object.value(QLatin1StringView("ui")));
    if (!command->action && !command->ui) {
        logError(QStringLiteral("Custom command can't be parsed. Either action or ui must be defined."));
        return nullptr;
    }
    command->shared = shared;
    command->version = version;
    return command;
}

// Returns no value when the document is not an array, which lets the caller tell an unusable file
// from one with an empty list. Unreadable commands are skipped.
std::optional<CustomCommands> decodeFile(const QJsonValue& json, bool shared)
{
    if (!json.isArray())
        return std::nullopt;
    const QJsonArray array = json.toArray();
    // Without a version entry the file counts as the current version, and index 0 is read as a
    // command.
    qint64 version = CustomCommand::currentVersion;
    qsizetype first = 0;
    if (!array.isEmpty() && array.first().isObject()) {
        const QJsonValue entry = array.first().toObject().value(QLatin1StringView("version"));
        // an integer only: 2.5 or "3" is no version entry
        if (entry.isDouble() && entry.toDouble() == double(entry.toInteger())) {
            version = entry.toInteger();
            first = 1;
        }
    }
    CustomCommands commands;
    for (qsizetype i = first; i < array.size(); ++i) {
        // Commands of a higher version are decoded as well; with an entry of 3,
        // isFromNewerVersion() is true for each of them.
        if (auto command = decode(array.at(i), shared, version))
            commands.push_back(std::move(command));
    }
    // The sort is stable, so commands whose names compare equal keep their order from the file.
    sortByName(commands);
    return commands;
}

} // namespace CustomCommandJson

} // namespace krel
