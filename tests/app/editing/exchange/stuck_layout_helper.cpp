// A layout helper that stands in for one that misbehaves. By default it
// takes the program's first text and never answers, as a helper stuck inside
// the rich-edit control would: it opens the session the command line names,
// marks the request taken, and waits for ever. With ZT_SEAM_LOST_MS set, the
// first helper of a session ends after that long without taking the text,
// as one Wine lost while starting it (and leaves a mark for the others in
// the folder ZT_SEAM_FOLDER names); each later one takes the text and,
// ZT_SEAM_ANSWER_MS later, answers as the control does for a text it cannot
// read as rich text: refused when asked for RTF, taken otherwise.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "editing/exchange/layout_request.h"

namespace {

DWORD EnvironmentMs(const char *name)
{
    char value[16] = {};
    DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? (DWORD)std::atoi(value) : 0;
}

HANDLE SessionEvent(const char *session, const char *suffix)
{
    return OpenEventA(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, (std::string(session) + suffix).c_str());
}

bool AskedForRichText(const char *requestName)
{
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, requestName);
    const void *view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
    LayoutRequestHead head = {};
    if (view)
        std::memcpy(&head, view, sizeof head);
    if (view)
        UnmapViewOfFile(view);
    if (mapping)
        CloseHandle(mapping);
    return head.way == TEXT_WAY_RICH || head.way == TEXT_WAY_APPEND_RICH;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || std::strcmp(argv[1], LAYOUT_HELPER_SWITCH) != 0)
        return 2;
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, argv[2]);
    LayoutSessionBlock *block =
        mapping ? (LayoutSessionBlock *)MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0,
                                                      sizeof(LayoutSessionBlock))
                : nullptr;
    if (!block || block->magic != LAYOUT_SESSION_MAGIC)
        return 2;
    DWORD lostMs = EnvironmentMs("ZT_SEAM_LOST_MS");
    if (!lostMs) {
        InterlockedExchange((volatile LONG *)&block->taken, block->asked);
        Sleep(INFINITE);
    }
    // The session's first helper leaves a mark for the ones after it, in
    // the folder the test names.
    char folder[MAX_PATH] = {};
    GetEnvironmentVariableA("ZT_SEAM_FOLDER", folder, sizeof folder);
    std::string mark = std::string(folder) + "\\" + argv[2] + ".lost";
    HANDLE first = CreateFileA(mark.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (first != INVALID_HANDLE_VALUE) {
        CloseHandle(first);
        Sleep(lostMs);
        return 3;
    }
    DeleteFileA(mark.c_str());
    HANDLE asked = SessionEvent(argv[2], "-asked");
    HANDLE answered = SessionEvent(argv[2], "-answered");
    int32_t sequence = block->asked;
    InterlockedExchange((volatile LONG *)&block->taken, sequence);
    Sleep(EnvironmentMs("ZT_SEAM_ANSWER_MS"));
    block->verdict = AskedForRichText(block->requestName) ? LAYOUT_CONTROL_REFUSED : LAYOUT_TAKEN;
    block->milliseconds = 0;
    block->bytes = 0;
    MemoryBarrier();
    InterlockedExchange((volatile LONG *)&block->answered, sequence);
    SetEvent(answered);
    // Until the program lets its session go.
    WaitForSingleObject(asked, 30000);
    return 0;
}
