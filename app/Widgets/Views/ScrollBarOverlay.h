#pragma once

#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QWidget;

namespace krel {

// Lays a strip over a scroll area's vertical scroll bar and keeps it covering the bar as the bar
// resizes. While not laid over, the strip waits hidden on the scroll area.
class ScrollBarOverlay : public QObject {
    Q_OBJECT
public:
    ScrollBarOverlay(QAbstractScrollArea* area, QWidget* strip);

    void setOverBar(bool over);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractScrollArea* area_;
    QPointer<QWidget> strip_;
};

} // namespace krel
