// A layout helper that takes the program's first text and never answers, as
// a helper stuck inside the rich-edit control would: it opens the session the
// command line names, marks the request taken, and waits for ever.
#include <windows.h>

#include <cstring>

#include "editing/exchange/layout_request.h"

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
    InterlockedExchange((volatile LONG *)&block->taken, block->asked);
    Sleep(INFINITE);
    return 0;
}
