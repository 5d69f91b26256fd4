#pragma once

#include <QIcon>
#include <QToolButton>

namespace krel {

// The magnifier of a search field: draws the search image and a small triangle, opens its menu.
class SearchDropdownButton : public QToolButton {
    Q_OBJECT
public:
    explicit SearchDropdownButton(QWidget* parent = nullptr);

    QIcon triangleImage;
    QIcon searchImage;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace krel
