#pragma once

#include <QColor>
#include <QWidget>

namespace krel {

// A bar with no track: a rounded fill as wide as its share of the maximum, in `color`.
class BenchmarkProgressIndicator : public QWidget {
    Q_OBJECT
public:
    explicit BenchmarkProgressIndicator(QWidget* parent = nullptr);

    QColor color;
    double value() const { return value_; }
    void setValue(double value);
    double maxValue() const { return maxValue_; }
    void setMaxValue(double maxValue);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double value_ = 0;
    double maxValue_ = 100;
};

} // namespace krel
