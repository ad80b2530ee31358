// Waiting on the GUI thread for something another thread does, while that
// thread may be inside a SendMessage to one of our windows.
#pragma once
#include <windows.h>

// Waits for the object at most limitMs (INFINITE: without a limit), answering
// meanwhile the messages other threads send to this thread's windows; posted
// messages wait. Returns WAIT_OBJECT_0, WAIT_ABANDONED_0, WAIT_TIMEOUT or
// WAIT_FAILED.
DWORD WaitServingSentMessages(HANDLE object, DWORD limitMs);
