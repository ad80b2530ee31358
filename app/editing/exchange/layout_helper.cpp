#include "layout_helper.h"

#include <windows.h>
#include <psapi.h>

#include <cstring>

#include "core/core_ids.h"
#include "core/note_window/note_window.h"
#include "core/notes_table/zettly_slots.h"
#include "layout_request.h"
#include "text_into_editor.h"
#include "window_class.h"

namespace {

enum {
    // How often the watch looks at what the layout has cost so far: the
    // control takes memory at up to about a gigabyte a second.
    WATCH_PERIOD_MS = 10,
    // A helper nobody asks anything of for this long is forgotten.
    IDLE_MS = 30000,
    EXIT_DONE = 0,
    EXIT_NO_SESSION = 2,
    EXIT_OVER_BUDGET = 3,
    // A wrapped note made this narrow lays its text out again over more
    // lines, dearer than at its own width: the narrowest a user commonly
    // leaves a note standing aside.
    NARROW_NOTE_WIDTH = 100,
};

// What the layout is doing, for the watch over it.
enum Phase {
    PUTTING_IN,   // the text goes in and is laid out
    DRAWING,      // its screens are drawn one by one
    LAYING_AGAIN, // the note made narrower lays it out again
};

const char FRAME_CLASS[] = "ZettlyLayoutFrame";

// What the helper shares between its layout and the watch over it. Processor
// times are milliseconds since the helper started, kept in 32 bits so that
// the watch reads each whole on either width.
struct Helper {
    LayoutSessionBlock *session;
    HANDLE answered;
    // 1 while a layout is measured; whoever moves it on (the layout when it
    // ends, the watch when the budget runs out) gives the answer.
    volatile LONG measuring;
    int32_t sequence;
    volatile LONG startMs;
    // Once the text is in: what putting it in took, and when the step
    // being measured (a screen drawn, the text laid out again) began.
    volatile LONG phase, putMs, stepStartMs;
    SIZE_T startWorkingSet, startPagefile, startPeak;
    volatile ULONGLONG peakBytes;
    volatile LONG leaving; // the watch ends
};

// Skips the program's own name, quoted or not, and the blanks after it.
const char *AfterProgramName(const char *line)
{
    if (*line == '"') {
        const char *end = std::strchr(line + 1, '"');
        line = end ? end + 1 : line + std::strlen(line);
    } else {
        while (*line && *line != ' ' && *line != '\t')
            ++line;
    }
    while (*line == ' ' || *line == '\t')
        ++line;
    return line;
}

LONG ProcessorMs(void)
{
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user))
        return 0;
    ULARGE_INTEGER k, u;
    k.LowPart = kernel.dwLowDateTime;
    k.HighPart = kernel.dwHighDateTime;
    u.LowPart = user.dwLowDateTime;
    u.HighPart = user.dwHighDateTime;
    return (LONG)((k.QuadPart + u.QuadPart) / 10000);
}

bool ReadMemory(PROCESS_MEMORY_COUNTERS *counters)
{
    std::memset(counters, 0, sizeof *counters);
    counters->cb = sizeof *counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), counters, sizeof *counters) != 0;
}

// What the layout has taken since it began: the larger growth of the
// working set and of private memory, at its highest seen. Private memory is
// read as the pagefile use, the same figure on Windows; Wine answers 0 for
// PrivateUsage, as the program's ceiling check knows.
ULONGLONG MemoryTaken(Helper *h)
{
    PROCESS_MEMORY_COUNTERS now;
    ULONGLONG taken = 0;
    if (ReadMemory(&now)) {
        if (now.WorkingSetSize > h->startWorkingSet)
            taken = now.WorkingSetSize - h->startWorkingSet;
        if (now.PagefileUsage > h->startPagefile && now.PagefileUsage - h->startPagefile > taken)
            taken = now.PagefileUsage - h->startPagefile;
        // The system keeps the working set's peak: once the layout raised
        // it, it tells what the watch may have missed between two looks.
        if (now.PeakWorkingSetSize > h->startPeak &&
            now.PeakWorkingSetSize - h->startWorkingSet > taken)
            taken = now.PeakWorkingSetSize - h->startWorkingSet;
    }
    if (taken > h->peakBytes)
        h->peakBytes = taken;
    return h->peakBytes;
}

void Fail(Helper *h, int step)
{
    h->session->failedStep = (uint32_t)step;
    h->session->failedError = GetLastError();
}

void Answer(Helper *h, int verdict, ULONGLONG ms, ULONGLONG bytes)
{
    LayoutSessionBlock *s = h->session;
    s->verdict = verdict;
    s->milliseconds = ms > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)ms;
    s->bytes = bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)bytes;
    MemoryBarrier();
    InterlockedExchange((volatile LONG *)&s->answered, h->sequence);
    SetEvent(h->answered);
}

// Whether the layout is past its processor budgets at now: putting the text
// in; that and the screen being drawn; laying it out again; and all that
// follows putting it in together.
bool PastBudget(const Helper *h, LONG now)
{
    const LayoutSessionBlock *s = h->session;
    LONG spent = now - h->startMs;
    LONG step = now - h->stepStartMs;
    switch (h->phase) {
    case PUTTING_IN:
        return (DWORD)spent > s->processorBudgetMs;
    case DRAWING:
        step += h->putMs;
        break;
    }
    return (DWORD)step > s->processorBudgetMs || (DWORD)(spent - h->putMs) > s->drawingBudgetMs;
}

DWORD WINAPI WatchLayout(LPVOID parameter)
{
    Helper *h = (Helper *)parameter;
    const LayoutSessionBlock *s = h->session;
    while (!h->leaving) {
        Sleep(WATCH_PERIOD_MS);
        if (h->measuring != 1)
            continue;
        LONG now = ProcessorMs();
        ULONGLONG bytes = MemoryTaken(h);
        bool slow = PastBudget(h, now);
        if (!slow && bytes <= s->memoryBudgetBytes)
            continue;
        if (InterlockedCompareExchange(&h->measuring, 2, 1) != 1)
            continue;
        // The control may be anywhere in its work: nothing of this process
        // is worth finishing.
        Answer(h, slow ? LAYOUT_TOO_SLOW : LAYOUT_TOO_LARGE, (ULONGLONG)(now - h->startMs), bytes);
        TerminateProcess(GetCurrentProcess(), EXIT_OVER_BUDGET);
    }
    return 0;
}

void HandlePendingMessages(void)
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}


void StartMeasuring(Helper *h)
{
    PROCESS_MEMORY_COUNTERS start;
    ReadMemory(&start);
    h->startWorkingSet = start.WorkingSetSize;
    h->startPagefile = start.PagefileUsage;
    h->startPeak = start.PeakWorkingSetSize;
    h->peakBytes = 0;
    h->phase = PUTTING_IN;
    h->startMs = ProcessorMs();
    InterlockedExchange(&h->measuring, 1);
}

// Begins the step of phase to be measured: now.
LONG BeginStep(Helper *h, int phase)
{
    LONG now = ProcessorMs();
    InterlockedExchange(&h->stepStartMs, now);
    InterlockedExchange(&h->phase, phase);
    return now;
}

// Draws every screen of the text from the top, as the user meets them
// scrolling down: a screen can cost many times the layout of the whole
// text. Returns the processor time of the dearest screen.
LONG DrawEveryScreen(Helper *h, HWND edit, LONG putMs)
{
    h->putMs = putMs;
    LONG dearest = 0;
    uint32_t screens = 0;
    do {
        LONG begun = BeginStep(h, DRAWING);
        DrawEditorOnce(edit);
        ++screens;
        LONG spent = ProcessorMs() - begun;
        dearest = spent > dearest ? spent : dearest;
    } while (ScrollEditorOneScreen(edit));
    h->session->screens = screens;
    return dearest;
}

// Makes a wrapped note narrow, as a user does to keep it aside, and draws
// the screen it then shows: the control lays the whole text out again, over
// more lines. Returns the processor time of both.
LONG LayOutNarrower(Helper *h, HWND frame, HWND edit, const ZettlyRecord &record)
{
    RECT note, editor;
    if (!record.wordWrap || !GetWindowRect(frame, &note) || !GetWindowRect(edit, &editor) ||
        note.right - note.left <= NARROW_NOTE_WIDTH)
        return 0;
    // The frame has no note's window procedure to place its editor: the
    // editor is given the width it has in a note that narrow.
    int width = NARROW_NOTE_WIDTH - ((note.right - note.left) - (editor.right - editor.left));
    if (width <= 0)
        return 0;
    LONG begun = BeginStep(h, LAYING_AGAIN);
    SetWindowPos(edit, nullptr, 0, 0, width, editor.bottom - editor.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HandlePendingMessages();
    DrawEditorOnce(edit);
    return ProcessorMs() - begun;
}

void LayOut(Helper *h, const LayoutRequest &request)
{
    HWND edit;
    HFONT font;
    HWND frame = MakeNoteFrame(request.record, &edit, &font);
    if (!edit) {
        Fail(h, frame ? STEP_MAKE_EDITOR : STEP_MAKE_FRAME);
        Answer(h, LAYOUT_BAD_REQUEST, 0, 0);
    } else {
        HandlePendingMessages();
        h->session->screens = 0;
        h->session->drawingMs = 0;
        // What the note holds before an append is measured with it: the
        // note lays the two out together at every later step.
        StartMeasuring(h);
        int put = request.baseBytes
                      ? PutTextIntoEditor(edit, TEXT_WAY_RICH, request.base, request.baseBytes)
                      : 0;
        if (put == 0)
            put = PutTextIntoEditor(edit, request.way, request.text, request.textBytes);
        HandlePendingMessages();
        LONG putMs = ProcessorMs() - h->startMs;
        LONG dearest = put == 0 ? DrawEveryScreen(h, edit, putMs) : 0;
        LONG narrower = put == 0 ? LayOutNarrower(h, frame, edit, request.record) : 0;
        LONG drawingMs = ProcessorMs() - h->startMs - putMs;
        ULONGLONG bytes = MemoryTaken(h);
        if (InterlockedCompareExchange(&h->measuring, 0, 1) != 1)
            Sleep(INFINITE); // the watch has answered and is ending the process
        const LayoutSessionBlock *s = h->session;
        h->session->drawingMs = (uint32_t)drawingMs;
        DWORD ms = (DWORD)(putMs + dearest > narrower ? putMs + dearest : narrower);
        int verdict = put != 0 ? LAYOUT_CONTROL_REFUSED
                      : ms > s->processorBudgetMs || (DWORD)drawingMs > s->drawingBudgetMs
                          ? LAYOUT_TOO_SLOW
                      : bytes > s->memoryBudgetBytes ? LAYOUT_TOO_LARGE
                                                     : LAYOUT_TAKEN;
        Answer(h, verdict, ms, bytes);
    }
    if (frame)
        DestroyWindow(frame);
    if (font)
        DeleteObject(font);
    HandlePendingMessages();
}

// Takes request number sequence from the mapping the session names.
void TakeRequest(Helper *h, int32_t sequence)
{
    h->sequence = sequence;
    char name[LAYOUT_NAME_CHARS];
    lstrcpynA(name, h->session->requestName, sizeof name);
    InterlockedExchange((volatile LONG *)&h->session->taken, sequence);
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, name);
    const uint8_t *block =
        mapping ? (const uint8_t *)MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
    MEMORY_BASIC_INFORMATION region;
    LayoutRequest request;
    if (!block || !VirtualQuery(block, &region, sizeof region)) {
        Fail(h, STEP_OPEN_REQUEST);
        Answer(h, LAYOUT_BAD_REQUEST, 0, 0);
    } else if (ReadLayoutRequest(block, region.RegionSize, &request) != 0) {
        Fail(h, STEP_READ_REQUEST);
        Answer(h, LAYOUT_BAD_REQUEST, 0, 0);
    } else
        LayOut(h, request);
    if (block)
        UnmapViewOfFile(block);
    if (mapping)
        CloseHandle(mapping);
}

bool GrownTooMuch(const PROCESS_MEMORY_COUNTERS &fresh)
{
    PROCESS_MEMORY_COUNTERS now;
    return !ReadMemory(&now) ||
           now.WorkingSetSize > fresh.WorkingSetSize + LAYOUT_HELPER_REUSE_BYTES ||
           now.PagefileUsage > fresh.PagefileUsage + LAYOUT_HELPER_REUSE_BYTES;
}

HANDLE OpenSessionEvent(const char *session, const char *suffix)
{
    char name[LAYOUT_NAME_CHARS + 16];
    wsprintfA(name, "%s%s", session, suffix);
    return OpenEventA(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, name);
}

} // namespace

HWND MakeNoteFrame(const ZettlyRecord &record, HWND *edit, HFONT *font)
{
    *edit = nullptr;
    *font = nullptr;
    if (RegisterWindowClass(GetModuleHandleA(nullptr), FRAME_CLASS, DefWindowProcA,
                            {0, nullptr, nullptr}) != 0)
        return nullptr;
    ZettlyRecord *z = &ZettlyTable[0];
    *z = record;
    z->windowRect = ClampCreationRect(z->windowRect, GetSystemMetrics(SM_CXSCREEN),
                                      GetSystemMetrics(SM_CYSCREEN));
    DWORD exStyle = WS_EX_TOOLWINDOW | (z->thinBorder ? WS_EX_STATICEDGE : 0);
    const ZettlyRect &r = z->windowRect;
    HWND frame = CreateWindowExA(exStyle, FRAME_CLASS, "", WS_POPUP | WS_THICKFRAME, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    *edit = frame ? CreateNoteEditor(frame, 0, z) : nullptr;
    *font = CreateFontIndirectA(AsLOGFONT(&z->editFont));
    if (*edit)
        PrepareNoteEditor(*edit, z, *font);
    return frame;
}

bool IsLayoutHelperCommandLine(const char *commandLine)
{
    if (!commandLine)
        return false;
    const char *rest = AfterProgramName(commandLine);
    size_t n = sizeof LAYOUT_HELPER_SWITCH - 1;
    return std::strncmp(rest, LAYOUT_HELPER_SWITCH, n) == 0 && (rest[n] == ' ' || rest[n] == '\t');
}

int RunLayoutHelper(const char *commandLine)
{
    if (!IsLayoutHelperCommandLine(commandLine))
        return EXIT_NO_SESSION;
    const char *session = AfterProgramName(commandLine) + sizeof LAYOUT_HELPER_SWITCH - 1;
    while (*session == ' ' || *session == '\t')
        ++session;
    if (!*session || std::strlen(session) >= LAYOUT_NAME_CHARS)
        return EXIT_NO_SESSION;
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, session);
    LayoutSessionBlock *block =
        mapping ? (LayoutSessionBlock *)MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0,
                                                      0, sizeof(LayoutSessionBlock))
                : nullptr;
    HANDLE asked = OpenSessionEvent(session, "-asked");
    Helper helper = {};
    Helper *h = &helper;
    h->answered = OpenSessionEvent(session, "-answered");
    if (!block || block->magic != LAYOUT_SESSION_MAGIC || !asked || !h->answered)
        return EXIT_NO_SESSION;
    h->session = block;
    // Opened while the program still waits for us, so its id cannot name
    // another process yet.
    HANDLE parent = OpenProcess(SYNCHRONIZE, FALSE, block->parentProcess);
    if (!LoadLibraryA(RICH_EDIT_LIBRARY))
        return EXIT_NO_SESSION;
    HANDLE watch = CreateThread(nullptr, 0, WatchLayout, h, 0, nullptr);
    if (!watch)
        return EXIT_NO_SESSION;
    PROCESS_MEMORY_COUNTERS fresh;
    ReadMemory(&fresh);
    for (;;) {
        HANDLE waits[2] = {asked, parent};
        DWORD got = WaitForMultipleObjects(parent ? 2 : 1, waits, FALSE, IDLE_MS);
        if (got != WAIT_OBJECT_0 || block->quit)
            break;
        int32_t sequence = block->asked;
        if (sequence == block->answered)
            continue;
        TakeRequest(h, sequence);
        if (GrownTooMuch(fresh))
            break;
    }
    InterlockedExchange(&h->leaving, 1);
    WaitForSingleObject(watch, INFINITE);
    CloseHandle(watch);
    return EXIT_DONE;
}
