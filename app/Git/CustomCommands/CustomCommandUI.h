/*
 * Describes a custom command's dialog as plain data: a title, a description, a list of controls
 * and a list of buttons, each button carrying an action. All control kinds share one flat struct,
 * in which `kind` tells which fields have a meaning. Controls are held through pointers to const,
 * so copies of a dialog can share them, and equality therefore has to look through the pointers.
 */
#pragma once

#include "Git/CustomCommands/CustomCommandAction.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace krel {

// One control of a custom command's dialog; a value like the actions.
struct CustomCommandControl {
    // Each kind has a factory of the same name below that fills the matching fields.
    enum class Kind { genericTextBox, pathTextBox, dropdown, checkBox };
    enum class DialogType { saveFile, openFile, openDirectory };

    Kind kind = Kind::genericTextBox;
    QString title;
    // Absent and empty are different values: a control without text does not equal one whose text
    // is "".
    std::optional<QString> text;        // generic text box: the initial text
    std::optional<QString> placeholder; // generic text box
    // Has a meaning for the path text box only; other kinds keep this default, so it does not
    // disturb their comparison.
    DialogType dialogType = DialogType::saveFile;
    std::optional<QString> defaultDirectory; // path text box
    std::optional<QString> filename;         // path text box
    QString filter;                          // drop-down: space-separated reference prefixes
    bool defaultValue = false;               // check box
    std::optional<QString> checkedValue;
    std::optional<QString> uncheckedValue;

    static std::shared_ptr<const CustomCommandControl> genericTextBox(QString title, std::optional<QString> text = {},
                                                                      std::optional<QString> placeholder = {});
    static std::shared_ptr<const CustomCommandControl> pathTextBox(QString title, DialogType type,
                                                                   std::optional<QString> defaultDirectory = {},
                                                                   std::optional<QString> filename = {});
    static std::shared_ptr<const CustomCommandControl> dropdown(QString title, QString filter);
    static std::shared_ptr<const CustomCommandControl> checkBox(QString title, bool defaultValue,
                                                                std::optional<QString> checkedValue = {},
                                                                std::optional<QString> uncheckedValue = {});

    // dialogTypeFrom() is the inverse: it gives back the type for each text produced here.
    static QString dialogTypeRawValue(DialogType type);
    static std::optional<DialogType> dialogTypeFrom(const QString& rawValue);

    // Memberwise, so a newly added field takes part without further work.
    friend bool operator==(const CustomCommandControl&, const CustomCommandControl&) = default;
};

using CustomCommandControlPtr = std::shared_ptr<const CustomCommandControl>;
using CustomCommandControls = std::vector<CustomCommandControlPtr>;

// Compares by content and position, not by pointer: two separately built lists with equal controls
// are the same.
bool sameControls(const CustomCommandControls& a, const CustomCommandControls& b);

// The dialog a custom command shows before anything runs.
struct CustomCommandUI {
    // A field added here must also be added to the equality of CustomCommandUI, which compares
    // buttons by hand.
    struct Button {
        QString title;
        CustomCommandActionPtr action; // never null
    };

    QString title;
    QString description;
    CustomCommandControls controls;
    std::vector<Button> buttons;

    // Not defaulted: that would compare the addresses held in `controls`, and equal dialogs built
    // separately would differ.
    friend bool operator==(const CustomCommandUI& a, const CustomCommandUI& b);
};

using CustomCommandUIPtr = std::shared_ptr<const CustomCommandUI>;

} // namespace krel
