#pragma once

#include <QRadioButton>

// A radio button drawn as its title only: in the link colour when chosen, grey otherwise.
class LabelRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit LabelRadioButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
