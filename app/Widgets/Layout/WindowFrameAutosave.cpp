#include "Widgets/Layout/WindowFrameAutosave.h"

#include "Widgets/Layout/ScreenFit.h"

#include <QEvent>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QWidget>

namespace krel {

namespace {

constexpr char maximizedSuffix[] = "Maximized";

class FrameSaver : public QObject {
public:
    enum class Kept { frame, size };
    FrameSaver(QWidget* window, QString name, Kept kept)
        : QObject(window), window_(window), name_(std::move(name)), kept_(kept)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_)
            return false;
        if (kept_ == Kept::frame && event->type() == QEvent::Close) {
            // The client area, given back as it was: Qt's own restore guesses the title bar's
            // height and moves a window at the top edge down by it.
            QSettings settings;
            settings.setValue(name_, window_->normalGeometry());
            settings.setValue(name_ + maximizedSuffix, window_->isMaximized());
        } else if (kept_ == Kept::size && event->type() == QEvent::Hide)
            QSettings().setValue(name_, window_->size());
        return false;
    }

private:
    QWidget* window_;
    QString name_;
    Kept kept_;
};

// Sizes the window to `size`, at most as large as its screen, and centres it there, frame and all.
void placeOnScreen(QWidget* window, QSize size)
{
    const QScreen* screen = window->screen();
    if (!screen) {
        window->resize(size);
        return;
    }
    // Before the window shows, its frame is not known; a title bar's height around it stands for it.
    const int frame = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QRect room = screen->availableGeometry().adjusted(frame, frame, -frame, -frame);
    QRect placed(QPoint(), size.boundedTo(room.size()));
    placed.moveCenter(room.center());
    window->setGeometry(placed);
}

} // namespace

void autosaveWindowFrame(QWidget* window, const QString& name, QSize size)
{
    new FrameSaver(window, name, FrameSaver::Kept::frame);
    const QSettings settings;
    const QRect saved = settings.value(name).toRect();
    if (!saved.isValid() || saved.isEmpty()) {
        placeOnScreen(window, size);
        return;
    }
    window->setGeometry(wholeOnScreen(saved, window->minimumSize()));
    if (settings.value(name + maximizedSuffix).toBool())
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void autosaveSheetSize(QWidget* sheet, const QString& name, QSize size)
{
    new FrameSaver(sheet, name, FrameSaver::Kept::size);
    const QSize saved = QSettings().value(name).toSize();
    // The screen may be smaller than the one it was sized on: showing fits it in.
    sheet->resize(saved.isValid() && !saved.isEmpty() ? saved : size);
}

} // namespace krel
