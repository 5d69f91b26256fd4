/*
 * Wraps QFileDialog in two replaceable functions, one to save and one to open, that differ only in
 * a flag passed to a shared helper. Each call returns at once; the answer comes later from the
 * dialog's signals, a path when a file is chosen and nothing when the dialog finishes without one.
 */
#include "Commands/CommandPanels.h"

#include <QDir>
#include <QFileDialog>

namespace krel {

namespace {

// Window-modal and asynchronous, so that the window's jobs and repaints go on meanwhile.
void showPanel(QWidget* parent, const CommandPanels::Request& request, CommandPanels::Answer answer, bool save)
{
    auto* panel = new QFileDialog(parent, request.title, request.folder);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    panel->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    panel->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save)
        panel->selectFile(QDir(request.folder).filePath(request.name));
    // Shared by both handlers, since choosing a file also finishes the dialog: without the flag, a
    // second, empty answer would follow the path.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(panel, &QFileDialog::fileSelected, panel, [answer, answered](const QString& path) {
        *answered = true;
        answer(path);
    });
    QObject::connect(panel, &QFileDialog::finished, panel, [answer, answered] {
        if (!*answered)
            answer(std::nullopt);
    });
    panel->open();
}

} // namespace

CommandPanels::Panel CommandPanels::save = [](QWidget* parent, const Request& request, Answer answer) {
    showPanel(parent, request, std::move(answer), true);
};

CommandPanels::Panel CommandPanels::openFile = [](QWidget* parent, const Request& request, Answer answer) {
    showPanel(parent, request, std::move(answer), false);
};

} // namespace krel
