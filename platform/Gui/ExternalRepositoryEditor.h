#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace krel {

// The code editors the "Open in" and "Reveal Line in" items know, found by their launcher on
// PATH or their desktop entry.
class ExternalRepositoryEditor {
public:
    enum class Kind { antigravity, atom, cursor, sublime, vscode, vscodeInsiders, qtCreator, unity, zed, zedPreview };

    explicit ExternalRepositoryEditor(Kind kind) : kind_(kind) {}
    Kind kind() const { return kind_; }

    QString title() const;
    QIcon icon() const;
    // The launcher's absolute path; nothing when the editor is not installed. Menus ask for every
    // known editor, so a missing one is no error here.
    std::optional<QString> launchPath() const;
    // The launcher's arguments that open the file at the line; nothing for Unity.
    std::optional<QStringList> lineArguments(const QString& path, int line) const;
    // The launcher's arguments that open a folder.
    QStringList folderArguments(const QString& folder) const;

    // Installed editors in the order their menus list them.
    static std::vector<ExternalRepositoryEditor> installedFileEditors();
    static std::vector<ExternalRepositoryEditor> installedRepositoryEditors();

    friend bool operator==(const ExternalRepositoryEditor&, const ExternalRepositoryEditor&) = default;

private:
    static std::vector<ExternalRepositoryEditor> installed(std::initializer_list<Kind> order);

    Kind kind_;
};

} // namespace krel
