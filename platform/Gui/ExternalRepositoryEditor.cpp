/*
 * Ties each editor kind to a row of constants and derives from it the title, the icon, the program
 * to start and the arguments that open a file at a line or a folder. The two menu lists are fixed
 * sequences of kinds, filtered by whether a program is found for them.
 */
#include "platform/Gui/ExternalRepositoryEditor.h"

#include "platform/DesktopApplications.h"
#include "platform/Gui/DesktopIcons.h"

namespace krel {

namespace {

using Kind = ExternalRepositoryEditor::Kind;

struct Known {
    const char* title;
    const char* launcher;
    const char* desktopId;
};

// The enumerator's number is the index, so the rows must keep the order in which Kind declares its
// values: qtCreator is 6 and takes the seventh row. A kind added without a row would read past the
// array.
const Known& known(Kind kind)
{
    static const Known table[] = {
        {"Antigravity", "antigravity", "antigravity.desktop"},
        {"Atom", "atom", "atom.desktop"},
        {"Cursor", "cursor", "cursor.desktop"},
        {"Sublime Text", "subl", "sublime_text.desktop"},
        {"Visual Studio Code", "code", "code.desktop"},
        {"Visual Studio Code Insiders", "code-insiders", "code-insiders.desktop"},
        {"QT Creator", "qtcreator", "org.qt-project.qtcreator.desktop"},
        {"Unity", "Unity", "unity-editor.desktop"},
        {"Zed", "zed", "dev.zed.Zed.desktop"},
        {"Zed Preview", "zed-preview", "dev.zed.Zed-Preview.desktop"},
    };
    return table[int(kind)];
}

std::optional<QString> findProgram(Kind kind)
{
    return DesktopApplications::program(QLatin1String(known(kind).launcher), QLatin1String(known(kind).desktopId));
}

} // namespace

QString ExternalRepositoryEditor::title() const
{
    return QLatin1String(known(kind_).title);
}

QIcon ExternalRepositoryEditor::icon() const
{
    return DesktopIcons::icon(DesktopApplications::iconNames(QLatin1String(known(kind_).desktopId)));
}

std::optional<QString> ExternalRepositoryEditor::launchPath() const
{
    return findProgram(kind_);
}

std::optional<QStringList> ExternalRepositoryEditor::lineArguments(const QString& path, int line) const
{
    const QString at = path + u':' + QString::number(line);
    switch (kind_) {
    case Kind::antigravity:
    case Kind::cursor:
    case Kind::vscode:
    case Kind::vscodeInsiders:
        return QStringList{QStringLiteral("--goto"), at + QStringLiteral(":0")};
    case Kind::qtCreator:
        return QStringList{QStringLiteral("-client"), at};
    case Kind::unity:
        return std::nullopt;
    // Listed without a default label, so that a compiler that warns of unhandled enumerators
    // points here when Kind grows.
    case Kind::atom:
    case Kind::sublime:
    case Kind::zed:
    case Kind::zedPreview:
        break;
    }
    return QStringList{at};
}

QStringList ExternalRepositoryEditor::folderArguments(const QString& folder) const
{
    if (kind_ == Kind::unity)
        return {QStringLiteral("-projectPath"), folder};
    return {folder};
}

// Keeps the caller's order and looks up every launcher again on each call, since no result is
// stored here.
std::vector<ExternalRepositoryEditor> ExternalRepositoryEditor::installed(std::initializer_list<Kind> order)
{
    std::vector<ExternalRepositoryEditor> editors;
    for (const Kind kind : order) {
        if (ExternalRepositoryEditor(kind).launchPath())
            editors.emplace_back(kind);
    }
    return editors;
}

std::vector<ExternalRepositoryEditor> ExternalRepositoryEditor::installedFileEditors()
{
    return installed({Kind::antigravity, Kind::atom, Kind::cursor, Kind::qtCreator, Kind::sublime, Kind::vscode,
                      Kind::vscodeInsiders, Kind::zed, Kind::zedPreview});
}

// Differs from the file editors only by leaving out qtCreator.
std::vector<ExternalRepositoryEditor> ExternalRepositoryEditor::installedRepositoryEditors()
{
    return installed({Kind::antigravity, Kind::atom, Kind::cursor, Kind::sublime, Kind::vscode, Kind::vscodeInsiders,
                      Kind::zed, Kind::zedPreview});
}

} // namespace krel
