#pragma once

#include "platform/DelayedAction.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace krel {

// The thin bar above a repository tab's revision list that searches the listed commits in
// place: typing (debounced) asks for a search, Return and Shift-Return or the jump buttons move
// to the next or previous match, Escape or Done hide the bar and drop the search.
class ContextSearchBarView : public QWidget {
    Q_OBJECT
public:
    static constexpr int totalHeight = 24;
    static constexpr double searchDelay = 0.2;

    explicit ContextSearchBarView(QWidget* parent = nullptr);

    // Whether the bar should be shown (QWidget::isVisible is Qt's own state); applied by
    // updateVisibility().
    bool isBarVisible() const { return barVisible_; }
    void setBarVisible(bool visible) { barVisible_ = visible; }
    // Shown: full height, focus in the search field. Hidden: no height, empty field, no search.
    void updateVisibility();

    // "1 match", "N matches", or empty without a count.
    void updateMatchesCount(std::optional<int> count);
    void setBusy(bool busy);

    QLineEdit* searchTextField() const { return searchTextField_; }
    QLabel* matchesCountLabel() const { return matchesCountLabel_; }
    QProgressBar* busyIndicator() const { return busyIndicator_; }
    QToolButton* previousMatchButton() const { return previousMatchButton_; }
    QToolButton* nextMatchButton() const { return nextMatchButton_; }
    QPushButton* doneButton() const { return doneButton_; }

signals:
    // A search for the text as typed, or no text to drop the current search.
    void searchRequested(const std::optional<QString>& searchString);
    void nextMatchRequested();
    void previousMatchRequested();
    // The bar was shown or hidden: the list below lays itself out again, and takes the focus
    // back when the bar went.
    void barVisibilityChanged(bool focusList);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void searchTextChanged();
    void refreshContextSearch(const std::optional<QString>& searchString);
    void hideBar();
    // Escape hides, Return jumps; true when the key was one of them.
    bool handleKey(const QKeyEvent& event);

    bool barVisible_ = false;
    QLineEdit* searchTextField_;
    QProgressBar* busyIndicator_;
    QLabel* matchesCountLabel_;
    QToolButton* previousMatchButton_;
    QToolButton* nextMatchButton_;
    QPushButton* doneButton_;
    krel::DelayedAction<std::optional<QString>> refreshContextSearch_;
};

} // namespace krel
