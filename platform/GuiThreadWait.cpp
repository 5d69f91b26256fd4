/*
 * Measures the lifetime of a scope object: the constructor notes the thread and the time, the
 * destructor informs the observer and logs a long wait.
 */
#include "platform/GuiThreadWait.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QThread>

namespace krel {

namespace {

GuiThreadWait::Observer& observer()
{
    static GuiThreadWait::Observer instance;
    return instance;
}

} // namespace

// No thread counts as the GUI thread before the application object exists. start_ reads
// onGuiThread_, so it must stay declared after it.
GuiThreadWait::GuiThreadWait(const char* kind, std::function<QString()> describe)
    : kind_(kind), describe_(std::move(describe)), onGuiThread_(QCoreApplication::instance() &&
                                QThread::currentThread() == QCoreApplication::instance()->thread()),
      start_(onGuiThread_ ? Clock::now() : Clock::time_point())
{
}

GuiThreadWait::~GuiThreadWait()
{
    if (!onGuiThread_)
        return;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_);
    if (observer())
        observer()(QLatin1String(kind_), describe_());
    if (waited <= frame)
        return;
    logWarning(QStringLiteral("GUI thread waited %1 ms for %2: %3").arg(waited.count()).arg(QLatin1String(kind_), describe_()));
}

GuiThreadWait GuiThreadWait::onDisk(QString what)
{
    // Copying is deleted, so the returned object is built directly in the caller's variable and
    // ends with its scope.
    return GuiThreadWait("the disk", [what = std::move(what)] { return what; });
}

void GuiThreadWait::setObserver(Observer observer)
{
    krel::observer() = std::move(observer);
}

} // namespace krel
