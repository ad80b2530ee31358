#include "outside_layout.h"

#include <psapi.h>

#include <cstring>
#include <new>

#include "core/notes_table/rich_text_check.h"
#include "exchange_ids.h"
#include "layout_request.h"
#include "program_folder.h"

// What a second copy or the installer waits for its hand-over to be
// answered holds the program's whole answer, with time for the note to be
// made and the answer to travel back.
static_assert(LAYOUT_WHOLE_ANSWER_MS + 5000 <= DDE_POKE_TIMEOUT_MS,
              "the sender waits for the program's whole answer");

namespace {

const LayoutHelperSettings DefaultSettings = {
    nullptr,
    LAYOUT_START_DEADLINE_MS,
    LAYOUT_ANSWER_DEADLINE_MS,
    LAYOUT_PROCESSOR_BUDGET_MS,
    LAYOUT_MEMORY_BUDGET_BYTES,
    LAYOUT_DRAWING_BUDGET_MS,
    LAYOUT_PROGRAM_CEILING_BYTES,
    LAYOUT_WHOLE_ANSWER_MS,
};
LayoutHelperSettings Settings = DefaultSettings;

typedef LayoutSession Session;

enum {
    // How often the wait looks at what the helper has got to.
    WAIT_STEP_MS = 25,
    EXIT_ENDED_BY_PROGRAM = 4,
    // Names tried for a session before giving up: one is in use only when
    // another session of this program was opened in the same tick.
    NAME_TRIES = 8,
};

HANDLE MakeEvent(const char *session, const char *suffix)
{
    char name[LAYOUT_NAME_CHARS + 16];
    wsprintfA(name, "%s%s", session, suffix);
    return CreateEventA(nullptr, FALSE, FALSE, name);
}

// Named, not inherited: the program's other handles (a console's pipes, a
// save's files) stay out of the helper. A name is new when its block is.
bool OpenSession(Session *s)
{
    for (int tried = 0; tried < NAME_TRIES && !s->mapping; ++tried) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        wsprintfA(s->name, "ZettlyLayout-%lu-%lu-%lu", GetCurrentProcessId(),
                  (unsigned long)now.HighPart, (unsigned long)now.LowPart + tried);
        SetLastError(0);
        s->mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        sizeof(LayoutSessionBlock), s->name);
        if (s->mapping && GetLastError() == ERROR_ALREADY_EXISTS) {
            CloseHandle(s->mapping);
            s->mapping = nullptr;
        }
    }
    s->block = s->mapping ? (LayoutSessionBlock *)MapViewOfFile(s->mapping, FILE_MAP_ALL_ACCESS, 0,
                                                                0, sizeof(LayoutSessionBlock))
                          : nullptr;
    s->asked = MakeEvent(s->name, "-asked");
    s->answered = MakeEvent(s->name, "-answered");
    if (!s->block || !s->asked || !s->answered)
        return false;
    std::memset((void *)s->block, 0, sizeof *s->block);
    s->block->magic = LAYOUT_SESSION_MAGIC;
    s->block->parentProcess = GetCurrentProcessId();
    s->block->processorBudgetMs = Settings.processorBudgetMs;
    s->block->drawingBudgetMs = Settings.drawingBudgetMs;
    s->block->memoryBudgetBytes = Settings.memoryBudgetBytes;
    return true;
}

void ForgetHelper(Session *s, bool end)
{
    if (!s->helper)
        return;
    if (end)
        TerminateProcess(s->helper, EXIT_ENDED_BY_PROGRAM);
    CloseHandle(s->helper);
    s->helper = nullptr;
}

void CloseSession(Session *s)
{
    if (s->block) {
        // A helper waiting for the next text leaves by itself.
        InterlockedExchange((volatile LONG *)&s->block->quit, 1);
        SetEvent(s->asked);
        UnmapViewOfFile(s->block);
    }
    ForgetHelper(s, false);
    if (s->mapping)
        CloseHandle(s->mapping);
    if (s->asked)
        CloseHandle(s->asked);
    if (s->answered)
        CloseHandle(s->answered);
    std::memset(s, 0, sizeof *s);
}

// What is left of the time to answer by answerBy: 0 once it has passed.
DWORD Left(DWORD answerBy)
{
    LONG left = (LONG)(answerBy - GetTickCount());
    return left > 0 ? (DWORD)left : 0;
}

DWORD Least(DWORD a, DWORD b)
{
    return a < b ? a : b;
}

bool HelperRunning(const Session *s)
{
    return s->helper && WaitForSingleObject(s->helper, 0) == WAIT_TIMEOUT;
}

// Paints the program's windows and answers what is sent to them; input and
// everything else posted waits for the program's own loop.
void ServeMessages(void)
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT))
        DispatchMessageA(&msg);
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

enum { WAITED_ON = -1, WAIT_BROKEN = -2 };

// Waits for one of handles (up to two) at most ms, answering meanwhile: the
// index of the one that came, WAITED_ON, or WAIT_BROKEN.
int WaitServing(DWORD count, const HANDLE *handles, DWORD ms)
{
    DWORD got = MsgWaitForMultipleObjects(count, handles, FALSE, ms, QS_SENDMESSAGE | QS_PAINT);
    if (got < WAIT_OBJECT_0 + count)
        return (int)(got - WAIT_OBJECT_0);
    if (got == WAIT_OBJECT_0 + count)
        ServeMessages();
    return got == WAIT_FAILED ? WAIT_BROKEN : WAITED_ON;
}

// A helper being started. Wine's CreateProcess returns only once the new
// process has begun, a tenth of a second and on a busy machine far more, so
// it runs on a thread of its own while the program answers. Whichever side
// lets go last ends a helper the program did not take.
struct Launch {
    char program[MAX_PATH];
    char command[MAX_PATH + LAYOUT_NAME_CHARS + 32];
    char folder[MAX_PATH];
    bool inFolder;
    HANDLE process;
    volatile LONG holders;
};

void LetGoOfLaunch(Launch *launch)
{
    if (InterlockedDecrement(&launch->holders) != 0)
        return;
    if (launch->process) {
        TerminateProcess(launch->process, EXIT_ENDED_BY_PROGRAM);
        CloseHandle(launch->process);
    }
    delete launch;
}

DWORD WINAPI LaunchHelper(void *parameter)
{
    Launch *launch = (Launch *)parameter;
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process;
    if (CreateProcessA(launch->program, launch->command, nullptr, nullptr, FALSE, 0, nullptr,
                       launch->inFolder ? launch->folder : nullptr, &start, &process)) {
        CloseHandle(process.hThread);
        launch->process = process.hProcess;
    }
    LetGoOfLaunch(launch);
    return 0;
}

enum Outcome { ANSWERED, HELPER_ENDED, PAST_DEADLINE };

// Starts a helper on the session (ANSWERED when it runs), giving up at the
// start deadline counted from asked, or at answerBy.
Outcome StartHelper(Session *s, DWORD asked, DWORD answerBy)
{
    ForgetHelper(s, false);
    Launch *launch = new (std::nothrow) Launch();
    if (!launch)
        return HELPER_ENDED;
    if (Settings.program)
        lstrcpynA(launch->program, Settings.program, sizeof launch->program);
    else if (!GetModuleFileNameA(nullptr, launch->program, sizeof launch->program)) {
        delete launch;
        return HELPER_ENDED;
    }
    wsprintfA(launch->command, "\"%s\" %s %s", launch->program, LAYOUT_HELPER_SWITCH, s->name);
    // Started in the program's folder: a helper must not hold the data
    // folder open.
    launch->inFolder = GetProgramFolder(launch->folder, sizeof launch->folder);
    launch->holders = 2;
    HANDLE thread = CreateThread(nullptr, 64 * 1024, LaunchHelper, launch,
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) {
        delete launch;
        return HELPER_ENDED;
    }
    int got = WAITED_ON;
    for (DWORD spent, left; got == WAITED_ON &&
                            (spent = GetTickCount() - asked) < Settings.startDeadlineMs &&
                            (left = Left(answerBy)) > 0;) {
        DWORD step = Least(Least(Settings.startDeadlineMs - spent, left), WAIT_STEP_MS);
        got = WaitServing(1, &thread, step);
    }
    CloseHandle(thread);
    Outcome outcome = got == WAITED_ON ? PAST_DEADLINE : HELPER_ENDED;
    if (got == 0 && launch->process) {
        s->helper = launch->process;
        launch->process = nullptr;
        ++s->helpersStarted;
        outcome = ANSWERED;
    }
    LetGoOfLaunch(launch);
    return outcome;
}

// The start deadline counts from asked; nothing is waited for past answerBy.
Outcome WaitForAnswer(Session *s, int32_t sequence, DWORD asked, DWORD answerBy)
{
    DWORD begun = asked;
    DWORD limit = Settings.startDeadlineMs;
    bool taken = false;
    for (;;) {
        if (s->block->answered == sequence)
            return ANSWERED;
        if (!taken && s->block->taken == sequence) {
            // From now on only the layout's own deadline counts.
            taken = true;
            begun = GetTickCount();
            limit = Settings.answerDeadlineMs;
        }
        DWORD spent = GetTickCount() - begun;
        DWORD left = Left(answerBy);
        if (spent >= limit || left == 0)
            return PAST_DEADLINE;
        DWORD step = Least(Least(limit - spent, left), WAIT_STEP_MS);
        HANDLE waits[2] = {s->answered, s->helper};
        int got = WaitServing(2, waits, step);
        if (got == 1)
            // A helper ending at its budget answers first.
            return s->block->answered == sequence ? ANSWERED : HELPER_ENDED;
        if (got == WAIT_BROKEN)
            return HELPER_ENDED;
    }
}

// Hands request number sequence to the session's helper, starting one when
// none runs, and waits for its answer until answerBy at most.
Outcome Ask(Session *s, const std::string &request, LayoutFigures *figures, DWORD answerBy)
{
    if (Left(answerBy) == 0)
        return PAST_DEADLINE;
    int32_t sequence = ++s->sequence;
    char name[LAYOUT_NAME_CHARS + 16];
    wsprintfA(name, "%s-%ld", s->name, (long)sequence);
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        (DWORD)request.size(), name);
    void *view = mapping ? MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, request.size()) : nullptr;
    if (!view) {
        if (mapping)
            CloseHandle(mapping);
        return HELPER_ENDED;
    }
    std::memcpy(view, request.data(), request.size());
    lstrcpynA(s->block->requestName, name, sizeof s->block->requestName);
    InterlockedExchange((volatile LONG *)&s->block->asked, sequence);
    SetEvent(s->asked);
    DWORD asked = GetTickCount();
    Outcome outcome = HelperRunning(s) ? ANSWERED : StartHelper(s, asked, answerBy);
    if (outcome == ANSWERED)
        outcome = WaitForAnswer(s, sequence, asked, answerBy);
    if (outcome == ANSWERED) {
        figures->verdict = s->block->verdict;
        figures->milliseconds = s->block->milliseconds;
        figures->bytes = s->block->bytes;
        figures->screens = s->block->screens;
        figures->drawingMs = s->block->drawingMs;
        if (figures->verdict == LAYOUT_BAD_REQUEST) {
            char trace[96];
            wsprintfA(trace, "Zettlies: the layout helper failed at step %lu, error %lu\n",
                      (unsigned long)s->block->failedStep, (unsigned long)s->block->failedError);
            OutputDebugStringA(trace);
        }
    } else if (outcome == PAST_DEADLINE) {
        ForgetHelper(s, true);
    } else if (s->block->taken != sequence) {
        // Ended before it looked at the text: a helper that had just left,
        // or one Wine lost while starting it. Its successor takes the text.
        ForgetHelper(s, false);
    }
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    return outcome;
}

// What the program holds: the larger of its working set and its private
// memory (the pagefile use), as the helper counts what a layout took.
ULONGLONG ProgramBytes(void)
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return ~0ull;
    return counters.WorkingSetSize > counters.PagefileUsage ? counters.WorkingSetSize
                                                            : counters.PagefileUsage;
}

int RefusalOf(int verdict)
{
    switch (verdict) {
    case LAYOUT_TAKEN:
        return RICH_TEXT_OK;
    case LAYOUT_TOO_SLOW:
        return RICH_TEXT_TOO_MUCH_LAYOUT;
    case LAYOUT_TOO_LARGE:
        return RICH_TEXT_TOO_MUCH_MEMORY;
    case LAYOUT_CONTROL_REFUSED:
        return RICH_TEXT_CONTROL_REFUSED;
    }
    return RICH_TEXT_NOT_LAID_OUT;
}

} // namespace

int LayOutApart(LayoutSession *session, const ZettlyRecord &record, int way, const char *text,
                size_t bytes, const std::string *base, LayoutFigures *figures, DWORD answerBy)
{
    LayoutFigures own;
    if (!figures)
        figures = &own;
    std::memset(figures, 0, sizeof *figures);
    if (!answerBy)
        answerBy = LayoutAnswerBy();
    std::string request = MakeLayoutRequest(record, way, text, bytes, base ? base->data() : nullptr,
                                            base ? base->size() : 0);
    if (request.empty())
        return RICH_TEXT_NOT_LAID_OUT;
    Session single = {};
    Session *s = session ? session : &single;
    Outcome outcome = HELPER_ENDED;
    if (s->block || OpenSession(s)) {
        outcome = Ask(s, request, figures, answerBy);
        if (outcome == HELPER_ENDED && !s->helper)
            outcome = Ask(s, request, figures, answerBy);
    }
    if (s == &single || !s->block)
        EndLayoutSession(s);
    if (outcome != ANSWERED)
        return RICH_TEXT_NOT_LAID_OUT;
    int refusal = RefusalOf(figures->verdict);
    // Each note within its own budget can still add up past what the
    // program's addresses hold: the note is refused when taking it would
    // leave the program above its ceiling.
    figures->programBytes = ProgramBytes();
    if (refusal == RICH_TEXT_OK &&
        figures->programBytes + figures->bytes > Settings.programCeilingBytes)
        refusal = RICH_TEXT_TOO_MUCH_MEMORY;
    return refusal;
}

DWORD LayoutAnswerBy(void)
{
    DWORD by = GetTickCount() + Settings.wholeAnswerMs;
    return by ? by : 1;
}

void EndLayoutSession(LayoutSession *session)
{
    CloseSession(session);
}

bool IsLayoutRefusal(int refusal)
{
    return refusal == RICH_TEXT_TOO_MUCH_LAYOUT || refusal == RICH_TEXT_TOO_MUCH_MEMORY ||
           refusal == RICH_TEXT_NOT_LAID_OUT || refusal == RICH_TEXT_CONTROL_REFUSED;
}

void SetLayoutHelperSettings(const LayoutHelperSettings *settings)
{
    Settings = settings ? *settings : DefaultSettings;
}
