#pragma once

#include "Git/Refs/Tag.h"
#include "Git/Repository/GitModule.h"
#include "RevisionDetails/Common/LatestLoad.h"
#include "Sheets/KrelSheetController.h"

#include <QPointer>

class QLabel;
class QPlainTextEdit;

namespace krel {
class GitAvatarImageView;
class GitPointView;

// The details of one tag as a sheet: its mark and name and, for an annotated tag, the tagger and
// the message; for a lightweight tag (or one whose object cannot be read) git's listing of the
// reference. The tag is read in the background once the sheet is shown.
class TagDetailsController : public KrelSheetController {
    Q_OBJECT
public:
    TagDetailsController(GitModulePtr gitModule, std::shared_ptr<const Tag> tag, QWidget* parent = nullptr);

    GitPointView* gitPointView() const { return gitPointView_; }
    GitAvatarImageView* taggerAvatarImageView() const { return taggerAvatarImageView_; }
    QLabel* taggerNameLabel() const { return taggerNameLabel_; }
    QLabel* taggerEmailLabel() const { return taggerEmailLabel_; }
    QLabel* taggerDateLabel() const { return taggerDateLabel_; }
    QPlainTextEdit* tagDetailsTextView() const { return tagDetailsTextView_; }
    bool isLoading() const { return load_.isRunning(); }

    static QString formattedTagDate(const QDateTime& date);

signals:
    void tagShown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();

    const GitModulePtr gitModule_;
    const std::shared_ptr<const Tag> tag_;
    bool loadStarted_ = false;
    LatestLoad load_;
    GitPointView* gitPointView_;
    GitAvatarImageView* taggerAvatarImageView_;
    QLabel* taggerNameLabel_;
    QLabel* taggerEmailLabel_;
    QLabel* taggerDateLabel_;
    QPlainTextEdit* tagDetailsTextView_;
};

} // namespace krel
