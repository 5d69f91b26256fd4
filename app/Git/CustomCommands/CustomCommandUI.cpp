/*
 * Builds dialog controls, converts dialog types to and from text, and compares controls and whole
 * dialogs by content. Each factory sets `kind` and the fields belonging to it and leaves the
 * others at their defaults. That matters for comparison, since the defaulted equality of a control
 * looks at every field, whatever its kind. The comparison of a dialog builds on sameControls() for
 * its controls and on sameAction() for its buttons.
 */
#include "Git/CustomCommands/CustomCommandUI.h"

#include <algorithm>

namespace krel {

CustomCommandControlPtr CustomCommandControl::genericTextBox(QString title, std::optional<QString> text,
                                                             std::optional<QString> placeholder)
{
    // Filled while still mutable; the return converts it to a pointer to const, so callers cannot
    // change a control they may share.
    auto control = std::make_shared<CustomCommandControl>();
    control->kind = Kind::genericTextBox;
    control->title = std::move(title);
    control->text = std::move(text);
    control->placeholder = std::move(placeholder);
    return control;
}

CustomCommandControlPtr CustomCommandControl::pathTextBox(QString title, DialogType type,
                                                          std::optional<QString> defaultDirectory,
                                                          std::optional<QString> filename)
{
    auto control = std::make_shared<CustomCommandControl>();
    control->kind = Kind::pathTextBox;
    control->title = std::move(title);
    control->dialogType = type;
    control->defaultDirectory = std::move(defaultDirectory);
    control->filename = std::move(filename);
    return control;
}

CustomCommandControlPtr CustomCommandControl::dropdown(QString title, QString filter)
{
    auto control = std::make_shared<CustomCommandControl>();
    control->kind = Kind::dropdown;
    control->title = std::move(title);
    // Kept as one string; nothing is split or checked here.
    control->filter = std::move(filter);
    return control;
}

CustomCommandControlPtr CustomCommandControl::checkBox(QString title, bool defaultValue,
                                                       std::optional<QString> checkedValue,
                                                       std::optional<QString> uncheckedValue)
{
    auto control = std::make_shared<CustomCommandControl>();
    control->kind = Kind::checkBox;
    control->title = std::move(title);
    control->defaultValue = defaultValue;
    control->checkedValue = std::move(checkedValue);
    control->uncheckedValue = std::move(uncheckedValue);
    return control;
}

QString CustomCommandControl::dialogTypeRawValue(DialogType type)
{
    // Without a default case, compilers that warn about unhandled enumerators can point here when
    // a dialog type is added.
    switch (type) {
    case DialogType::saveFile:
        return QStringLiteral("saveFile");
    case DialogType::openFile:
        return QStringLiteral("openFile");
    case DialogType::openDirectory:
        return QStringLiteral("openDirectory");
    }
    return {};
}

std::optional<CustomCommandControl::DialogType> CustomCommandControl::dialogTypeFrom(const QString& rawValue)
{
    // Searches through dialogTypeRawValue() so that the spellings exist only once: "openFile"
    // fails on the first type and matches the second. The match is case-sensitive, and unknown
    // text gives nothing. A new dialog type must be added to this list too, or its text will not
    // be recognised.
    for (DialogType type : {DialogType::saveFile, DialogType::openFile, DialogType::openDirectory}) {
        if (dialogTypeRawValue(type) == rawValue)
            return type;
    }
    return std::nullopt;
}

bool sameControls(const CustomCommandControls& a, const CustomCommandControls& b)
{
    // Passing both end iterators makes lists of different length unequal instead of reading past
    // the shorter one. The pointer test comes first and also accepts two nulls; a null against a
    // control is unequal, and neither is dereferenced.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x == y || (x && y && *x == *y); });
}

bool operator==(const CustomCommandUI& a, const CustomCommandUI& b)
{
    // Buttons are compared in place, field by field, because Button has no equality of its own.
    // Order counts: the same two buttons swapped make a different dialog.
    return a.title == b.title && a.description == b.description && sameControls(a.controls, b.controls) &&
           std::equal(a.buttons.begin(), a.buttons.end(), b.buttons.begin(), b.buttons.end(),
                      [](const auto& x, const auto& y) { return x.title == y.title && sameAction(x.action, y.action); });
}

} // namespace krel
