/*
 * Supplies the tests' shared machinery. A message pump drives every wait, with deadlines that
 * scale from the environment, and posted markers prove that the queue has drained. Each of the
 * recorder, answerer and refusal objects installs a hook or seam in its constructor and removes it
 * in its destructor, keeping its state in a single global that its static callback reads. It also
 * gives each test its own registry root under HKEY_CURRENT_USER, starts child programs with an
 * adjusted environment, and finds windows, dialogs and spawned processes. Small file, timing and
 * median helpers complete it.
 */
#include "test_support.h"

#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <deque>

#include "ui_seams.h"

// The scale is read once per process from ZT_WAIT_SCALE and clamped to 1..100; anything unreadable
// counts as 1. With scale 3, 5000 ms becomes 15000 ms. A product that would reach INFINITE is
// capped at INFINITE - 1, so the wait stays finite and cannot overflow.
DWORD ScaledWait(DWORD timeoutMs)
{
    static const DWORD scale = [] {
        char value[16] = {};
        DWORD length = GetEnvironmentVariableA("ZT_WAIT_SCALE", value, sizeof value);
        int parsed = length > 0 && length < sizeof value ? atoi(value) : 1;
        return (DWORD)(parsed >= 1 && parsed <= 100 ? parsed : 1);
    }();
    return timeoutMs >= INFINITE / scale ? INFINITE - 1 : timeoutMs * scale;
}

// The one loop every wait of the tests pumps through: each message retrieved
// is shown to the observer before it is dispatched.
static bool PumpWatching(const std::function<bool()> &condition,
                         const std::function<void(const MSG &)> &observe, DWORD timeoutMs)
{
    timeoutMs = ScaledWait(timeoutMs);
    // Deadlines use unsigned differences of GetTickCount, which stay right across the counter
    // wrapping around.
    DWORD start = GetTickCount();
    for (;;) {
        if (condition())
            return true;
        if (GetTickCount() - start >= timeoutMs)
            return false;
        // Windows repainted faster than the emulated run can paint them keep
        // the queue full for ever: the deadline holds inside the drain too.
        MSG msg;
        while (GetTickCount() - start < timeoutMs && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (observe)
                observe(msg);
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Sleeps up to 10 ms, or less if input arrives, before the condition is tested again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

bool PumpUntil(const std::function<bool()> &condition, DWORD timeoutMs)
{
    return PumpWatching(condition, nullptr, timeoutMs);
}

namespace {
// A message-only window of the test thread that counts the markers it is
// sent: posted messages come back in the order they were posted, so a marker
// that is back proves that everything posted before it has been handled.
const char MarkerClass[] = "ZtPostedMarker";
// Marker state is shared by every PumpPostedMessages call. MarkersBack only grows, so each call
// waits for its own count.
const UINT MarkerMessage = WM_APP + 0x3A7;
long MarkersBack;

LRESULT CALLBACK MarkerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == MarkerMessage) {
        ++MarkersBack;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Created once and reused; it is created again only if the window was destroyed. A repeated
// RegisterClassA then fails because the class already exists, and window creation still succeeds.
HWND MarkerWindow()
{
    static HWND window;
    if (window && IsWindow(window))
        return window;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = MarkerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = MarkerClass;
    RegisterClassA(&wc);
    window = CreateWindowA(MarkerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    return window;
}
} // namespace

bool PumpPostedMessages(DWORD timeoutMs)
{
    HWND marker = MarkerWindow();
    // The count is taken before posting. If MarkersBack is 4, the pump waits until it reaches 5,
    // when this call's marker is back.
    long awaited = MarkersBack + 1;
    if (!marker || !PostMessageA(marker, MarkerMessage, 0, 0))
        return false;
    return PumpUntil([awaited] { return MarkersBack >= awaited; }, timeoutMs);
}

// The observer marks a match before the message is dispatched. The pump stops once the queue
// drains after a match, and the marker that follows then makes sure that anything the matched
// message's handler posted has also been handled.
bool PumpUntilDispatched(const std::function<bool(const MSG &)> &match, DWORD timeoutMs)
{
    bool seen = false;
    bool dispatched = PumpWatching([&] { return seen; },
                                   [&](const MSG &msg) { seen = seen || match(msg); }, timeoutMs);
    return dispatched && PumpPostedMessages(timeoutMs);
}

namespace {
// State of the live MessageBoxRecorder: every box seen, answers queued for coming boxes, the
// answer used once the queue is empty, and the hook to restore.
struct RecorderState {
    std::vector<MessageBoxRecorder::Box> boxes;
    std::deque<int> answers;
    int defaultAnswer = IDOK;
    MessageBoxHook previous = nullptr;
};
// The static Hook can reach the recorder only through this global, so one recorder serves at a
// time.
RecorderState *ActiveRecorder;
} // namespace

MessageBoxRecorder::MessageBoxRecorder(int answer)
{
    ActiveRecorder = new RecorderState;
    ActiveRecorder->defaultAnswer = answer;
    // The previous hook is kept so that the destructor can put it back.
    ActiveRecorder->previous = SetMessageBoxHook(&MessageBoxRecorder::Hook);
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    SetMessageBoxHook(ActiveRecorder->previous);
    delete ActiveRecorder;
    ActiveRecorder = nullptr;
}

void MessageBoxRecorder::QueueAnswer(int answer)
{
    ActiveRecorder->answers.push_back(answer);
}

const std::vector<MessageBoxRecorder::Box> &MessageBoxRecorder::Boxes() const
{
    return ActiveRecorder->boxes;
}

// Records every box, turning a null caption or text into empty strings. The first box takes the
// first queued answer, the second takes the next, and once the queue is empty each box gets the
// default.
int MessageBoxRecorder::Hook(HWND, const char *text, const char *caption, UINT type)
{
    ActiveRecorder->boxes.push_back({caption ? caption : "", text ? text : "", type});
    if (ActiveRecorder->answers.empty())
        return ActiveRecorder->defaultAnswer;
    int answer = ActiveRecorder->answers.front();
    ActiveRecorder->answers.pop_front();
    return answer;
}

namespace {
// State of the live ModalDialogAnswerer; count is how many dialogs its handler has run for.
struct AnswererState {
    std::function<void(HWND)> handler;
    HHOOK hook = nullptr;
    int count = 0;
};
AnswererState *ActiveAnswerer;

// The timer is one-shot; the dialog is checked again because it may already be gone when the timer
// fires.
void CALLBACK RunDialogHandler(HWND dialog, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(dialog, timer);
    if (ActiveAnswerer && IsWindow(dialog)) {
        ++ActiveAnswerer->count;
        ActiveAnswerer->handler(dialog);
    }
}

LRESULT CALLBACK DialogActivationHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && ActiveAnswerer) {
        HWND window = (HWND)wParam;
        char className[16] = {};
        GetClassNameA(window, className, sizeof className);
        // The handler runs from the dialog's own loop once it is up, not inside activation.
        if (lstrcmpA(className, "#32770") == 0 && !GetPropA(window, "zt.answered")) {
            SetPropA(window, "zt.answered", (HANDLE)1);
            // A 1 ms timer runs the handler from inside the dialog's own modal loop, after
            // activation has finished.
            SetTimer(window, 0x7A7A, 1, RunDialogHandler);
        }
    }
    return CallNextHookEx(ActiveAnswerer ? ActiveAnswerer->hook : nullptr, code, wParam, lParam);
}
} // namespace

ModalDialogAnswerer::ModalDialogAnswerer(std::function<void(HWND)> handler)
{
    ActiveAnswerer = new AnswererState;
    ActiveAnswerer->handler = std::move(handler);
    ActiveAnswerer->hook =
        SetWindowsHookExA(WH_CBT, DialogActivationHook, nullptr, GetCurrentThreadId());
}

ModalDialogAnswerer::~ModalDialogAnswerer()
{
    UnhookWindowsHookEx(ActiveAnswerer->hook);
    delete ActiveAnswerer;
    ActiveAnswerer = nullptr;
}

int ModalDialogAnswerer::Count() const
{
    return ActiveAnswerer->count;
}

// The thread snapshot covers the whole system, so only this process's thread ids are kept; a
// failed snapshot gives an empty set.
std::set<DWORD> ProcessThreads()
{
    std::set<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return ids;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ids.insert(entry.th32ThreadID);
    CloseHandle(snapshot);
    return ids;
}

namespace {
std::string RefusedClass;
HHOOK RefusalHook;

// Returning nonzero for HCBT_CREATEWND stops the window from being created; class names are
// compared without regard to case.
LRESULT CALLBACK RefuseCreationHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        char className[64] = {};
        GetClassNameA((HWND)wParam, className, sizeof className);
        if (lstrcmpiA(className, RefusedClass.c_str()) == 0)
            return 1;
    }
    return CallNextHookEx(RefusalHook, code, wParam, lParam);
}
} // namespace

WindowClassRefusal::WindowClassRefusal(const char *className)
{
    RefusedClass = className;
    hook = RefusalHook =
        SetWindowsHookExA(WH_CBT, RefuseCreationHook, nullptr, GetCurrentThreadId());
}

WindowClassRefusal::~WindowClassRefusal()
{
    UnhookWindowsHookEx(hook);
    RefusalHook = nullptr;
}

// Always opens subkey index 0, because deleting a child moves the next one to index 0. The loop
// stops at the first child that cannot be deleted, which ends it. The key itself is then deleted,
// and that fails if children are left.
static LONG DeleteTree(HKEY parent, const char *name)
{
    HKEY key;
    if (RegOpenKeyExA(parent, name, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        char child[256];
        while (RegEnumKeyA(key, 0, child, sizeof child) == ERROR_SUCCESS)
            if (DeleteTree(key, child) != ERROR_SUCCESS)
                break;
        RegCloseKey(key);
    }
    return RegDeleteKeyA(parent, name);
}

ScopedRegistryRoot::ScopedRegistryRoot() : ScopedRegistryRoot(SetRegistryRoot) {}

// The key path combines the process id and a per-process counter. Any key left under the same path
// is removed first, so each test starts from an empty root; the code under test is then pointed at
// it through setRoot.
ScopedRegistryRoot::ScopedRegistryRoot(std::function<void(HKEY)> set) : setRoot(std::move(set))
{
    static int counter;
    path = "Software\\ZettliesTests\\" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(++counter);
    DeleteTree(HKEY_CURRENT_USER, path.c_str());
    RegCreateKeyA(HKEY_CURRENT_USER, path.c_str(), &key);
    setRoot(key);
}

ScopedRegistryRoot::~ScopedRegistryRoot()
{
    // The root is unset before its key is closed, so nothing uses a closed handle; the tree is
    // deleted last.
    setRoot(nullptr);
    if (programKey)
        RegCloseKey(programKey);
    RegCloseKey(key);
    DeleteTree(HKEY_CURRENT_USER, path.c_str());
}

// Created on first use and cached; the destructor closes it.
HKEY ScopedRegistryRoot::OpenProgramKey()
{
    if (!programKey)
        RegCreateKeyA(key, "software\\Kestrova", &programKey);
    return programKey;
}

std::string ScopedRegistryRoot::ReadText(const char *subKey, const char *name) const
{
    HKEY below;
    if (RegOpenKeyExA(key, subKey, 0, KEY_READ, &below) != ERROR_SUCCESS)
        return "";
    std::string text;
    DWORD type = 0, size = 0;
    // First query asks only for the size, second fetches the data. Only REG_SZ or REG_EXPAND_SZ
    // counts, and a missing key, value or failing read gives an empty string. One trailing
    // terminator is dropped.
    if (RegQueryValueExA(below, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
        text.resize(size);
        if (RegQueryValueExA(below, name, nullptr, &type, (BYTE *)&text[0], &size) != ERROR_SUCCESS)
            size = 0;
        text.resize(size);
        if (!text.empty() && text.back() == 0)
            text.pop_back();
    }
    RegCloseKey(below);
    return text;
}

void ScopedRegistryRoot::WriteText(const char *subKey, const char *name,
                                   const std::string &text) const
{
    HKEY below;
    if (RegCreateKeyA(key, subKey, &below) != ERROR_SUCCESS)
        return;
    // The size leaves out the terminator, so the text is stored without one.
    RegSetValueExA(below, name, 0, REG_SZ, (const BYTE *)text.data(), (DWORD)text.size());
    RegCloseKey(below);
}

void PutMetafileOnClipboard(HWND owner)
{
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    Rectangle(dc, 0, 0, 40, 30);
    HENHMETAFILE picture = CloseEnhMetaFile(dc);
    if (!OpenClipboard(owner)) {
        DeleteEnhMetaFile(picture);
        return;
    }
    EmptyClipboard();
    // Once SetClipboardData succeeds the clipboard owns the picture; only on failure is it deleted
    // here.
    if (!SetClipboardData(CF_ENHMETAFILE, picture))
        DeleteEnhMetaFile(picture);
    CloseClipboard();
}

std::string ReadFileBytes(const std::string &path)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    // "<missing>" keeps a file that cannot be opened apart from an empty one.
    if (!f)
        return "<missing>";
    std::string bytes;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

std::string RichTextWithBitmapPicture(const std::string &before, const std::string &after)
{
    // BITMAPINFOHEADER: 40 bytes, 2 x 2, one plane, 24 bits, uncompressed,
    // 16 bytes of pixels; then two rows of two pixels, each padded to 8 bytes.
    static const char Bitmap[] = "28000000020000000200000001001800000000001000000000000000"
                                 "0000000000000000000000000000ff00ff000000ff0000ffffff0000";
    return "{\\rtf1\\ansi " + before + "{\\pict\\dibitmap0\\picw2\\pich2\\picwgoal300\\pichgoal300 " +
           Bitmap + "}" + after + "\\par}";
}

bool WriteFileBytes(const std::string &path, const std::string &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close result counts too, since buffered bytes are only written out at close.
    return std::fclose(f) == 0 && ok;
}

// Prefixes the Z: drive and turns slashes into backslashes: "/tmp/a.txt" becomes "Z:\tmp\a.txt".
std::string WindowsPath(const std::string &unixPath)
{
    std::string out = "Z:" + unixPath;
    for (char &c : out)
        if (c == '/')
            c = '\\';
    return out;
}

namespace {
struct WindowSearch {
    const char *windowClass;
    DWORD process;
    std::vector<HWND> found;
};

// Matches the class name without regard to case; a process id of 0 accepts windows of any process.
// Returning TRUE keeps the enumeration going.
BOOL CALLBACK TakeIfSought(HWND window, LPARAM context)
{
    WindowSearch *search = (WindowSearch *)context;
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (lstrcmpiA(name, search->windowClass) == 0 && (!search->process || process == search->process))
        search->found.push_back(window);
    return TRUE;
}
} // namespace

std::vector<HWND> TopLevelWindows(const char *windowClass, DWORD process)
{
    WindowSearch search = {windowClass, process, {}};
    EnumWindows(TakeIfSought, (LPARAM)&search);
    return search.found;
}

ChildProgram::ChildProgram(const std::string &exe, const std::string &arguments,
                           const std::vector<std::string> &environment)
{
    std::string commandLine = "\"" + exe + "\" " + arguments;
    // The child gets this process's environment with the given NAME=value lines on top.
    std::string block;
    std::vector<std::string> names;
    for (const std::string &entry : environment)
        names.push_back(entry.substr(0, entry.find('=') + 1));
    char *current = GetEnvironmentStringsA();
    for (const char *p = current; *p; p += lstrlenA(p) + 1) {
        bool replaced = false;
        for (const std::string &name : names)
            if (_strnicmp(p, name.c_str(), name.size()) == 0)
                replaced = true;
        if (!replaced)
            block.append(p).push_back('\0');
    }
    FreeEnvironmentStringsA(current);
    for (const std::string &entry : environment)
        block.append(entry).push_back('\0');
    // The block ends with an empty string, giving the double terminator that CreateProcessA
    // requires.
    block.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // CreateProcessA may write into the command line, so it is passed as a writable copy.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    // Wine's process start fails now and then while many programs start and
    // end at once on a busy machine; a program that is missing or bad fails
    // the same way every time, so a second and third try hide no fault of
    // the child. The error is printed for the log all the same.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, block.data(), nullptr,
                           &startup, &info))
            return;
        // The process info is cleared after each failure, so the destructor and Running see no
        // process when every try failed.
        info = {};
        startError = GetLastError();
        std::fprintf(stderr, "starting %s failed with error %lu (try %d of 3)\n", exe.c_str(),
                     (unsigned long)startError, attempt + 1);
        if (startError == ERROR_FILE_NOT_FOUND || startError == ERROR_PATH_NOT_FOUND ||
            startError == ERROR_BAD_EXE_FORMAT)
            return;
    }
}

static bool CreationTime(HANDLE process, ULONGLONG *when)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return false;
    *when = ((ULONGLONG)created.dwHighDateTime << 32) | created.dwLowDateTime;
    return true;
}

std::vector<StartedProcess> ProcessesStartedBy(HANDLE process, DWORD id)
{
    std::vector<StartedProcess> started;
    ULONGLONG parentCreated = 0;
    HANDLE list = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (list == INVALID_HANDLE_VALUE || !CreationTime(process, &parentCreated)) {
        if (list != INVALID_HANDLE_VALUE)
            CloseHandle(list);
        return started;
    }
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(list, &entry); more; more = Process32Next(list, &entry)) {
        // Skips the process itself. Any process whose recorded parent id matches is checked
        // further below.
        if (entry.th32ParentProcessID != id || entry.th32ProcessID == id)
            continue;
        // One that ended since the list was taken started nothing that runs.
        HANDLE child = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        ULONGLONG created = 0;
        // Process ids get reused, so a process that records this id as its parent but was created
        // before this process belongs to an earlier holder of the id and is left out.
        if (child && CreationTime(child, &created) && created >= parentCreated)
            started.push_back({entry.th32ProcessID, entry.szExeFile});
        if (child)
            CloseHandle(child);
    }
    CloseHandle(list);
    return started;
}

ChildProgram::~ChildProgram()
{
    // Nothing to do when the start failed. A child still running is ended with exit code 99 before
    // its handles are closed.
    if (!info.hProcess)
        return;
    if (Running())
        TerminateProcess(info.hProcess, 99);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
}

bool ChildProgram::WaitForExit(DWORD timeoutMs, DWORD *exitCode)
{
    // Returns false when there is no process or the scaled wait times out; exitCode is filled only
    // when the call returns true.
    if (!info.hProcess || WaitForSingleObject(info.hProcess, ScaledWait(timeoutMs)) != WAIT_OBJECT_0)
        return false;
    GetExitCodeProcess(info.hProcess, exitCode);
    return true;
}

bool ChildProgram::Running() const
{
    return info.hProcess && WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT;
}

HWND WaitForDialog(const char *caption, DWORD timeoutMs)
{
    HWND found = nullptr;
    // Looks for a dialog-class window with this exact caption; pumping lets a dialog of this
    // thread come up meanwhile.
    PumpUntil([&] { return (found = FindWindowA("#32770", caption)) != nullptr; }, timeoutMs);
    return found;
}

HWND WaitForDialog(const ChildProgram &owner, const char *caption, DWORD timeoutMs)
{
    HWND found = nullptr;
    PumpUntil(
        [&] {
            // Only dialogs of the child process count, and the caption is compared without regard
            // to case; the first match is taken.
            for (HWND w : TopLevelWindows("#32770", owner.ProcessId())) {
                char text[256] = {};
                GetWindowTextA(w, text, sizeof text);
                if (lstrcmpiA(text, caption) == 0)
                    return (found = w) != nullptr;
            }
            return false;
        },
        timeoutMs);
    return found;
}

std::string DialogMessageText(HWND dialog)
{
    char text[512] = {};
    GetDlgItemTextA(dialog, 0xFFFF, text, sizeof text);
    return text;
}

void PressKey(HWND window, UINT key, bool control)
{
    BYTE before[256], held[256];
    GetKeyboardState(before);
    std::memcpy(held, before, sizeof held);
    // Control is held or released for this one key press, and the whole keyboard state is restored
    // afterwards.
    held[VK_CONTROL] = held[VK_LCONTROL] = control ? 0x80 : 0;
    SetKeyboardState(held);
    SendMessageA(window, WM_KEYDOWN, key, 1);
    // The key-up lParam carries a repeat count of 1 plus the previous-state and transition bits
    // that WM_KEYUP has set.
    SendMessageA(window, WM_KEYUP, key, 0xC0000001);
    SetKeyboardState(before);
}

double MillisecondsNow(void)
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // Counter ticks divided by ticks per second give seconds, multiplied by 1000 for milliseconds.
    return 1000.0 * (double)now.QuadPart / (double)frequency.QuadPart;
}

double ThreadProcessorMs(void)
{
    FILETIME created, ended, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user))
        return 0;
    ULONGLONG k = ((ULONGLONG)kernel.dwHighDateTime << 32) | kernel.dwLowDateTime;
    ULONGLONG u = ((ULONGLONG)user.dwHighDateTime << 32) | user.dwLowDateTime;
    // Kernel and user times are in 100 ns units, so dividing by 10000 gives milliseconds: 25000000
    // units are 2500 ms.
    return (double)(k + u) / 10000.0;
}

// Sorts its own copy. With an even count it takes the upper middle: {1, 2, 3, 4} gives 3. An empty
// list gives 0.
double MedianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}
