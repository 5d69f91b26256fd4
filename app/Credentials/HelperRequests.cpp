#include "Credentials/HelperRequests.h"

#include "Credentials/HandleAskPassCommand.h"
#include "Runs/Environment/ChildEnvironment.h"
#include "Runs/Environment/RebaseEditorChannel.h"
#include "platform/SingleInstance.h"

namespace krel {

void serveHelperRequests(SingleInstance& instance, HandleAskPassCommand::AccountCredentials accounts)
{
    ChildEnvironment::setServiceName(instance.serviceName());
    instance.setAskPassHandler([command = HandleAskPassCommand(std::move(accounts))](
                                   const QString& token, const QString& request, const DelayedBusReply& reply) {
        command.execute(token, request, reply);
    });
    instance.setTodoListHandler([](const QString& token, const QString& path, const DelayedBusReply& reply) {
        // Holds its own copy of the reply, so it does not depend on the handler's parameter still
        // existing when the channel calls it.
        const auto answer = [reply](bool finish) {
            reply.send({finish ? QStringLiteral("krel_riFinish") : QStringLiteral("krel_riCancel")});
        };
        if (!RebaseEditorChannel::shared().request(token, path, answer))
            reply.refuse(QStringLiteral("Refused"));
    });
}

} // namespace krel
