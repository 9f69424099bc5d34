/*
 * Turns one decoded control message into at most one call on the target. Start and Stop are gated
 * by the target's own enabled checks, and copy data reaches it only for the append and clear
 * kinds.
 */
#include "GameLogic/Control/ControlTarget.h"

void DispatchControlMessage(const ControlMessage& message, IControlTarget& target) {
    switch (message.Number) {
    case cmClose:
        target.CloseWindow();
        break;
    case cmReloadAllScripts:
        target.ReloadAllScripts();
        break;
    case cmStart:
        if (target.IsStartEnabled())
            target.Start();
        break;
    case cmStop:
        if (target.IsStopEnabled())
            target.Stop();
        break;
    case cmCopyData:
        if (message.Kind == kCopyDataAppend || message.Kind == kCopyDataClear)
            target.ScriptMessage(static_cast<int>(message.Kind), message.Bytes);
        break;
    case cmQueryEndSession:
        target.QueryEndSession();
        break;
    default:
        break;
    }
}
