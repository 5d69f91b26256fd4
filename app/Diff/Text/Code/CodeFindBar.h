#pragma once

#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace krel {

class CodeTextView;

// The find bar over a code view: searches as the user types (ignoring case), highlights every
// match, selects the current one and counts them; Return, F3 and Ctrl+G go to the next match,
// with Shift to the previous one, and Escape closes the bar.
class CodeFindBar : public QWidget {
    Q_OBJECT
public:
    explicit CodeFindBar(CodeTextView* view);

    void open();
    void close();
    bool isOpen() const { return !isHidden(); }
    // Wraps around at either end; opens the bar when there is nothing to look for yet.
    void findNext();
    void findPrevious();
    // Searches the view's text again and selects the first match from where its selection starts.
    void search();
    // Highlights the matches in a new text of the view without moving its selection.
    void collectMatches();

    // Keys that belong to the bar while it is open, wherever the focus is in the view.
    static bool isFindKey(const QKeyCombination& key);
    // Acts on such a key; false for any other key.
    bool handleKey(const QKeyCombination& key);

    QLineEdit* field() const { return field_; }
    QLabel* countLabel() const { return countLabel_; }
    QToolButton* previousButton() const { return previousButton_; }
    QToolButton* nextButton() const { return nextButton_; }
    QPushButton* doneButton() const { return doneButton_; }

signals:
    void openChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step(int direction);
    void select(int index);
    void updateCount();

    CodeTextView* view_;
    QLineEdit* field_;
    QLabel* countLabel_;
    QToolButton* previousButton_;
    QToolButton* nextButton_;
    QPushButton* doneButton_;
    std::vector<qsizetype> matches_;
    int current_ = -1;
};

} // namespace krel
