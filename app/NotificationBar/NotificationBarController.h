#pragma once

#include "Git/Commands/Bisect/Bisect.h"
#include "NotificationBar/NotificationBarContent.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPropertyAnimation;
class QPushButton;
class QTextBrowser;
class QUrl;

namespace krel {

class RepositoryController;

// The strip above the revision list that names an operation left in progress in the
// repository, links its commits and offers the buttons that go on with it. It follows the
// status its repository view stores and collapses while the repository is in its normal state.
class NotificationBarController : public QWidget {
    Q_OBJECT
public:
    // The height of a bar whose lines each fit on one line; it grows when a line wraps.
    static constexpr int shownHeight = 28;

    // Places itself in the view's bar container, hidden.
    explicit NotificationBarController(RepositoryController* repositoryController);

    void repositoryStatusUpdated(const QObject* sender);
    void updateState(const RepositoryState& state);

    // What the bar shows, for whoever drives it.
    const NotificationBarContent& content() const { return content_; }
    QTextBrowser* notificationTextView() const { return notificationTextView_; }
    QTextBrowser* rebaseTextView() const { return rebaseTextView_; }
    QWidget* rebaseContainer() const { return rebaseContainer_; }
    QProgressBar* rebaseProgressIndicator() const { return rebaseProgressIndicator_; }
    QPushButton* button(int index) const { return buttons_[index]; }
    QPushButton* abortButton() const { return abortButton_; }
    // The height the bar settles at once its animation ends.
    int targetHeight() const { return targetHeight_; }

    void button1Clicked();
    void bisectStep(git::bisect::Step action);
    void linkClicked(const QUrl& link);

private:
    void show(const NotificationBarContent& content);
    void hideBar();
    // Sizes the lines to their wrapped text and answers the bar height that shows them whole.
    int heightForText();
    void fitHeightToText();
    void animateHeight(int height);

    QPointer<RepositoryController> repositoryController_;
    NotificationBarContent content_;
    QTextBrowser* notificationTextView_;
    QWidget* rebaseContainer_;
    QTextBrowser* rebaseTextView_;
    QProgressBar* rebaseProgressIndicator_;
    QPushButton* buttons_[3];
    QPushButton* abortButton_;
    QPropertyAnimation* heightAnimation_;
    int targetHeight_ = 0;
};

} // namespace krel
