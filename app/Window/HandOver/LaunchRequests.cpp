/*
 * Connects the two kinds of request that reach the running instance with the code that carries
 * them out: folders to open go to the application delegate, launcher texts to the request handler.
 * Both wait in whenLaunched(), and their callbacks carry the delayed bus reply along by copy until
 * the outcome is known.
 */
#include "Window/HandOver/LaunchRequests.h"

#include "Window/AppDelegate.h"
#include "Window/KrelCliRequest.h"
#include "platform/Gui/StartupNotification.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace krel {

void serveLaunchRequests(SingleInstance& instance, AppDelegate& delegate, WindowManager& windows)
{
    QObject::connect(&instance, &SingleInstance::openRequested, &delegate,
                     [&delegate](const QString& workingDirectory, const QStringList& arguments,
                                 const QByteArray& startupId, bool inTerminal, const DelayedBusReply& reply) {
                         // The request's values are captured by copy since this work may run after
                         // the signal has returned; the delegate is only referenced and must still
                         // exist then.
                         delegate.whenLaunched([&delegate, workingDirectory, arguments, startupId, inTerminal, reply] {
                             delegate.handleOpenRequest(
                                 workingDirectory, arguments,
                                 [reply, startupId](const QString& failure) {
                                     reply.send({failure});
                                     // Once the window the launch asked for is forward.
                                     QTimer::singleShot(0, [startupId] {
                                         // No window of the application may be active at this
                                         // point; the startup is then completed with a null
                                         // window.
                                         QWidget* shown = QApplication::activeWindow();
                                         completeStartup(startupId, shown ? shown->windowHandle() : nullptr);
                                     });
                                 },
                                 inTerminal ? AppDelegate::FailuresTold::byLaunch : AppDelegate::FailuresTold::inAlert);
                         });
                     });
    QObject::connect(&instance, &SingleInstance::launcherRequested, &delegate,
                     [&delegate, &windows](const QString& request, const DelayedBusReply& reply) {
                         delegate.whenLaunched([&windows, request, reply] {
                             KrelCliRequest::execute(windows, request, [reply](const QString& failure) {
                                 // Success is an empty text inside the program but "handled" on
                                 // the bus. A malformed request also answers with an empty text
                                 // and so is reported as handled.
                                 reply.send({failure.isEmpty() ? KrelCliRequest::requestHandled : failure});
                             });
                         });
                     });
}

} // namespace krel
