#pragma once

// Pictures as an avatar host serves them: one colour, PNG.

#include "ui/Hosting/RecordingServer.h"
#include "ui/PngBytes.h"

namespace krel::test {

inline CannedReply pictureReply(QColor color, int delayMs = 0)
{
    CannedReply reply{200, pngBytes(solidPicture(color)), "image/png"};
    reply.delayMs = delayMs;
    return reply;
}

} // namespace krel::test
