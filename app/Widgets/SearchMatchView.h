#pragma once

#include <QWidget>

// A row background that marks a match of the context search.
class SearchMatchView : public QWidget {
    Q_OBJECT
public:
    explicit SearchMatchView(QWidget* parent = nullptr);
    bool isSearchMatch() const { return match_; }
    void setSearchMatch(bool match);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool match_ = false;
};
