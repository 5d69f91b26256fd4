/*
 * Stores a window's geometry in QSettings under a name when the window is closed, and brings it
 * back on the next setup with that name.
 */
#include "Widgets/WindowFrameAutosave.h"

#include <QEvent>
#include <QSettings>
#include <QWidget>

namespace {

class FrameSaver : public QObject {
public:
    FrameSaver(QWidget* window, QString name) : QObject(window), window_(window), name_(std::move(name))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Close)
            QSettings().setValue(name_, window_->saveGeometry());
        // Returning false lets the window handle its close as usual.
        return false;
    }

private:
    QWidget* window_;
    QString name_;
};

} // namespace

void autosaveWindowFrame(QWidget* window, const QString& name, QSize size)
{
    new FrameSaver(window, name);
    // With nothing stored the byte array is empty, restoreGeometry fails and the given size
    // applies.
    if (!window->restoreGeometry(QSettings().value(name).toByteArray()))
        window->resize(size);
}
