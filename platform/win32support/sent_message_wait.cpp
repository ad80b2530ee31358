/*
 * Tests the object without waiting, then sleeps until it is signalled, the limit passes or a sent
 * message arrives, serving each such message and recomputing the time left.
 */
#include "sent_message_wait.h"

DWORD WaitServingSentMessages(HANDLE object, DWORD limitMs)
{
    DWORD now = WaitForSingleObject(object, 0);
    if (now != WAIT_TIMEOUT)
        return now;
    DWORD start = GetTickCount();
    for (;;) {
        DWORD left = INFINITE;
        if (limitMs != INFINITE) {
            DWORD elapsed = GetTickCount() - start;
            // Unsigned subtraction keeps elapsed right across the tick counter's wrap.
            left = elapsed >= limitMs ? 0 : limitMs - elapsed;
        }
        DWORD got = MsgWaitForMultipleObjects(1, &object, FALSE, left, QS_SENDMESSAGE);
        if (got != WAIT_OBJECT_0 + 1)
            return got;
        // Peeking hands the sent messages to their windows and removes nothing.
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}
