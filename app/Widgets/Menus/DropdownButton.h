#pragma once

#include <QToolButton>

namespace krel {

// A toolbar button whose right-hand part opens a menu; its users fill the menu when it opens.
class DropdownButton : public QToolButton {
    Q_OBJECT
public:
    explicit DropdownButton(QWidget* parent = nullptr);
};

} // namespace krel
