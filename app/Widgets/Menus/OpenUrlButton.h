#pragma once

#include <QPushButton>

namespace krel {

// A button that opens its web address with the default handler.
class OpenUrlButton : public QPushButton {
    Q_OBJECT
public:
    explicit OpenUrlButton(const QString& title = {}, QWidget* parent = nullptr);
    QString url;
    // False, doing nothing, without a valid http or https address.
    bool open() const;
};

} // namespace krel
