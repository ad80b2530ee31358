// The auto-save: the whole save on a worker thread of its own.
#include "zettlies_files.h"

DWORD WINAPI SaveZettliesThread(LPVOID mainWindow)
{
    OutputDebugStringA("1) Starting SaveZettliesThread\n");
    int result = SaveZettlies((HWND)mainWindow);
    OutputDebugStringA("2) Ending SaveZettliesThread\n");
    return (DWORD)result;
}

HANDLE StartSaveThread(HWND mainWindow)
{
    // Nothing waits for the thread while the program runs: the save mutex
    // keeps it apart from every other save. Only the program's own last save
    // waits for it to end.
    return CreateThread(nullptr, 512, SaveZettliesThread, (LPVOID)mainWindow, 0, nullptr);
}
