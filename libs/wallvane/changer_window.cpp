/*
 * Runs a hidden tool window that owns a tray icon and a repeating timer, and on each tick hands a
 * copy of its settings and folder to a background thread through a ChangeRequest. The window and
 * those threads share one reference-counted ChangerShared: a busy flag that lets only one request
 * start at a time, and the most recent image, which the threads publish and the window paints
 * under an SRW lock. Settings are loaded from the registry in WM_CREATE and saved when any closing
 * message arrives. Closing sets the shared closed flag, so images published later are released at
 * once. WM_NCDESTROY then drops the window's reference.
 */
#include "changer_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "folder_browser.h"
#include "module_instance.h"
#include "registry_text.h"
#include "ui_seams.h"
#include "window_class.h"
#include "wallpaper_change.h"

// The record starts with one reference, the window's. Null comes back only when allocation fails.
ChangerShared *NewChangerShared(void)
{
    ChangerShared *shared = new (std::nothrow) ChangerShared();
    if (!shared)
        return nullptr;
    shared->references = 1;
    shared->busy = false;
    InitializeSRWLock(&shared->imageLock);
    shared->currentImage = nullptr;
    shared->closed = false;
    return shared;
}

// Each hold must be matched by one ReleaseChangerShared. OnChangerTick takes one for every request
// it hands to a thread.
void HoldChangerShared(ChangerShared *shared)
{
    ++shared->references;
}

// Null is ignored. Only the last release frees the record, together with any image still published
// in it.
void ReleaseChangerShared(ChangerShared *shared)
{
    if (!shared || --shared->references > 0)
        return;
    ReleaseChangerImage(shared->currentImage);
    delete shared;
}

// Ownership passes to the caller, who must release the image. Nothing stays published, so a paint
// after this draws nothing.
ChangerImage *TakeCurrentImage(ChangerShared *shared)
{
    AcquireSRWLockExclusive(&shared->imageLock);
    ChangerImage *image = shared->currentImage;
    shared->currentImage = nullptr;
    ReleaseSRWLockExclusive(&shared->imageLock);
    return image;
}

// The old image is released only after the lock is dropped, so a paint holding the shared lock
// never waits on that release.
void PublishCurrentImage(ChangerShared *shared, ChangerImage *image)
{
    AcquireSRWLockExclusive(&shared->imageLock);
    ChangerImage *old = shared->currentImage;
    // After the window closed nobody would ever release it.
    if (shared->closed) {
        shared->currentImage = nullptr;
        ReleaseChangerImage(image);
    } else {
        shared->currentImage = image;
    }
    ReleaseSRWLockExclusive(&shared->imageLock);
    ReleaseChangerImage(old);
}

// ---------------------------------------------------------------- settings

void LoadChangerSettings(char *directory, int size, ChangerSettings *settings)
{
    // A first run has no key yet: it starts from the defaults, with no folder
    // chosen. Only a key without its folder value falls back to the current
    // folder.
    HKEY key;
    // A missing key means defaults and an empty folder. The empty folder is written only when the
    // buffer has room for it.
    if (RegOpenKeyExA(ZtRegistryRoot(), CHANGER_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        SetDefaultChangerSettings(settings);
        if (size > 0)
            directory[0] = 0;
        return;
    }
    char vars[CHANGER_PATH_BYTES];
    // The encoded variables are parsed only when the value can be read; otherwise the defaults
    // stand.
    if (ReadRegistryString(key, CHANGER_VARS_VALUE, vars, sizeof vars) == ERROR_SUCCESS)
        ParseChangerVars(vars, std::strlen(vars), settings);
    else
        SetDefaultChangerSettings(settings);
    // With no folder value the current directory is used. A result of 0, or one at least size (the
    // length it would need), leaves an empty string. Example: size 260 with a 300-character
    // current path gives n = 301, so directory becomes "".
    if (ReadRegistryString(key, CHANGER_PATH_VALUE, directory, (DWORD)size) != ERROR_SUCCESS) {
        DWORD n = GetCurrentDirectoryA((DWORD)size, directory);
        if (n == 0 || n >= (DWORD)size)
            directory[0] = 0;
    }
    RegCloseKey(key);
}

// Returns -1 if the key cannot be made, or if either value fails to format or write. The folder is
// still written after the variables have failed.
int SaveChangerSettings(const char *directory, const ChangerSettings *settings)
{
    HKEY key = CreateSettingsKey(CHANGER_KEY, true);
    if (!key)
        return -1;
    char vars[64];
    int result = 0;
    if (FormatChangerVars(settings, vars, sizeof vars) < 0 ||
        WriteRegistryString(key, CHANGER_VARS_VALUE, vars, sizeof vars) != ERROR_SUCCESS)
        result = -1;
    // The folder is written with a bound of CHANGER_PATH_BYTES, the same size as the buffer
    // LoadChangerSettings reads into.
    if (WriteRegistryString(key, CHANGER_PATH_VALUE, directory, CHANGER_PATH_BYTES) != ERROR_SUCCESS)
        result = -1;
    RegCloseKey(key);
    return result;
}

// ---------------------------------------------------------------- tray

BOOL TrayIconMessage(HWND window, DWORD operation, UINT id, HICON icon, const char *tip)
{
    // The callback message is always set; icon and tip are added to the flags only when they are
    // given. The tip is cut to 64 characters including the terminator.
    NOTIFYICONDATAA data = {};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = id;
    data.uFlags = NIF_MESSAGE;
    data.uCallbackMessage = CHANGER_TRAY_MESSAGE;
    if (icon) {
        data.uFlags |= NIF_ICON;
        data.hIcon = icon;
    }
    if (tip) {
        data.uFlags |= NIF_TIP;
        lstrcpynA(data.szTip, tip, 64);
    }
    // The icon is destroyed after the call, so each caller passes a freshly loaded one, as
    // OnChangerCreate and ShowChangingState do.
    BOOL result = Shell_NotifyIconA(operation, &data);
    if (icon)
        DestroyIcon(icon);
    return result;
}

// Loads a 16×16 icon from this module's resources. A failed load returns null, and TrayIconMessage
// then sends no icon flag.
static HICON LoadChangerIcon(int id)
{
    return (HICON)LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, 0);
}

static void ShowChangingState(HWND window, const ChangerWindow *changer)
{
    // Only the tray picture and the tip show whether changing is on; the timer keeps running
    // either way.
    if (changer->changingOn)
        TrayIconMessage(window, NIM_MODIFY, CHANGER_TRAY_ID, LoadChangerIcon(IDI_CHANGER_ON),
                        CHANGER_TIP_ON);
    else
        TrayIconMessage(window, NIM_MODIFY, CHANGER_TRAY_ID, LoadChangerIcon(IDI_CHANGER_OFF),
                        CHANGER_TIP_OFF);
}

// ---------------------------------------------------------------- folder choice

// Where the tray sits at the screen's top or left (as under Wine) the
// corner at the cursor would put the window off the screen: it is kept on
// the screen of the cursor.
static void PlaceBottomRightAtCursor(HWND window)
{
    POINT cursor;
    RECT r;
    if (!GetCursorPos(&cursor) || !GetWindowRect(window, &r))
        return;
    int width = r.right - r.left, height = r.bottom - r.top;
    // The window's bottom-right corner goes at the cursor, then the rectangle is pulled into the
    // work area of the monitor nearest the cursor. Example: cursor (50,40), window 200×100, work
    // area starting at (0,0) gives x=-150, y=-60, which are clamped to (0,0). Right and bottom are
    // clamped before left and top, so a window larger than the area lines up with the area's left
    // and top edges.
    int x = cursor.x - width, y = cursor.y - height;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoA(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT &area = monitor.rcWork;
        if (x + width > area.right)
            x = area.right - width;
        if (y + height > area.bottom)
            y = area.bottom - height;
        if (x < area.left)
            x = area.left;
        if (y < area.top)
            y = area.top;
    }
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// The current directory is shown as the note only when GetCurrentDirectoryA succeeded and it fit.
// The dialog is placed by PlaceBottomRightAtCursor, and BrowseForFolder's result is returned
// unchanged.
int ChooseImageFolder(HWND owner, char *directory, int size)
{
    char current[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(sizeof current, current);
    FolderBrowserLook look = {"Current folder is:", n && n < sizeof current ? current : nullptr,
                              true, PlaceBottomRightAtCursor};
    return BrowseForFolder(owner, look, directory, size);
}

// ---------------------------------------------------------------- dialog 106

static INT_PTR CALLBACK RefreshTimeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // lParam points to the caller's minute count. It is kept in DWLP_USER so that IDOK can write
    // back through it.
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        const int *minutes = (const int *)lParam;
        HWND spin = GetDlgItem(dialog, IDC_REFRESH_SPIN);
        SendMessageA(spin, UDM_SETBUDDY, (WPARAM)GetDlgItem(dialog, IDC_REFRESH_EDIT), 0);
        // The up-down range is 0 to 720, with the maximum in the low word and the minimum in the
        // high word.
        SendMessageA(spin, UDM_SETRANGE, 0, MAKELPARAM(720, 0));
        SendMessageA(spin, UDM_SETPOS, 0, MAKELPARAM(*minutes, 0));
        PlaceBottomRightAtCursor(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        // Every other command, including the edit box's notifications, counts as handled and
        // leaves the dialog open; only IDOK and WM_CLOSE end it.
        if (LOWORD(wParam) == IDOK) {
            int *minutes = (int *)GetWindowLongPtrA(dialog, DWLP_USER);
            LRESULT position = SendDlgItemMessageA(dialog, IDC_REFRESH_SPIN, UDM_GETPOS, 0, 0);
            // The high word flags buddy text that is no number: keep the old period then.
            if (HIWORD(position) == 0)
                *minutes = LOWORD(position);
            EndDialog(dialog, 1);
        }
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

// The dialog edits a copy, so the caller's value changes only when the dialog ends through OK
// (result 1). A failed dialog (-1) or a close (0) returns false.
bool AskRefreshMinutes(HWND owner, int *minutes)
{
    int edited = *minutes;
    if (DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_REFRESH_TIME), owner,
                        RefreshTimeDlgProc, (LPARAM)&edited) != 1)
        return false;
    *minutes = edited;
    return true;
}

// ---------------------------------------------------------------- window

ChangerWindow *ChangerOf(HWND window)
{
    char name[16];
    // The class name is checked before the window's user data is cast, so a window of another
    // class never yields a ChangerWindow pointer.
    if (!window || !GetClassNameA(window, name, sizeof name) || lstrcmpA(name, CHANGER_CLASS) != 0)
        return nullptr;
    return (ChangerWindow *)GetWindowLongPtrA(window, GWLP_USERDATA);
}

static void StartTimer(HWND window, const ChangerWindow *changer)
{
    // 0 minutes would fire as fast as the system allows; one minute is the least.
    int minutes = changer->settings.refreshMinutes > 0 ? changer->settings.refreshMinutes : 1;
    // Example: 30 minutes gives a period of 1,800,000 ms.
    SetTimer(window, CHANGER_TIMER, (UINT)minutes * 60000u, nullptr);
}

static void RestartTimer(HWND window, const ChangerWindow *changer)
{
    // Killing the timer first makes the next tick a full period away from now.
    KillTimer(window, CHANGER_TIMER);
    StartTimer(window, changer);
}

static bool OnChangerCreate(HWND window)
{
    // Returning false makes WM_CREATE return -1, so window creation fails. The half-built window
    // pointer is deleted before that.
    ChangerWindow *changer = new (std::nothrow) ChangerWindow();
    ChangerShared *shared = changer ? NewChangerShared() : nullptr;
    if (!shared) {
        delete changer;
        return false;
    }
    changer->shared = shared;
    // The pointer is stored before any other step, so messages sent during the remaining setup
    // already find it.
    SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)changer);
    changer->menu = LoadMenuA(ModuleInstance(), MAKEINTRESOURCEA(IDM_CHANGER));
    // Settings must be loaded before StartTimer, because the period comes from refreshMinutes.
    LoadChangerSettings(changer->directory, sizeof changer->directory, &changer->settings);
    StartTimer(window, changer);
    TrayIconMessage(window, NIM_ADD, CHANGER_TRAY_ID, LoadChangerIcon(IDI_CHANGER_ON),
                    CHANGER_TIP_ON);
    changer->changingOn = true;
    return true;
}

static void OnChangerTick(ChangerWindow *changer)
{
    bool idle = false;
    // The compare-exchange claims busy only while it is false, so at most one request is
    // outstanding. Ticks that arrive while changing is off or a request is running are dropped.
    if (!changer->changingOn || !changer->shared->busy.compare_exchange_strong(idle, true))
        return;
    ChangeRequest *request = new (std::nothrow) ChangeRequest();
    if (!request) {
        changer->shared->busy = false;
        return;
    }
    // The thread gets its own copies of settings and folder, plus a held reference to the shared
    // record, so the window may close while the thread is still running.
    request->settings = changer->settings;
    lstrcpynA(request->directory, changer->directory, sizeof request->directory);
    request->shared = changer->shared;
    HoldChangerShared(changer->shared);
    HANDLE thread = CreateThread(nullptr, 0, ChangeBackgroundThread, request, 0, nullptr);
    if (thread) {
        // The thread handle is closed at once; the thread is never waited on.
        CloseHandle(thread);
        return;
    }
    // If the thread cannot start, busy, the reference and the request are all undone, so the next
    // tick can try again.
    changer->shared->busy = false;
    ReleaseChangerShared(request->shared);
    delete request;
}

static void ShowChangerMenu(HWND window, const ChangerWindow *changer)
{
    if (!changer->menu)
        return;
    POINT cursor;
    GetCursorPos(&cursor);
    HMENU popup = GetSubMenu(changer->menu, 0);
    const ChangerSettings &settings = changer->settings;
    // Check marks are refreshed from the current state every time the menu opens.
    CheckMenuItem(popup, CM_TOGGLE_CHANGING, changer->changingOn ? MF_CHECKED : MF_UNCHECKED);
    CheckMenuItem(popup, CM_BILINEAR, settings.bilinear ? MF_CHECKED : MF_UNCHECKED);
    CheckMenuItem(popup, CM_SHARPEN, settings.sharpen ? MF_CHECKED : MF_UNCHECKED);
    CheckMenuItem(popup, CM_SHARPEN_MORE, settings.sharpenMore ? MF_CHECKED : MF_UNCHECKED);
    char text[128], updated[CHANGER_PATH_BYTES + 128];
    // The loading-images item is rewritten to show the current folder. It keeps its old text if
    // the item cannot be read or formatting fails.
    if (GetMenuStringA(popup, CM_LOADING_IMAGES, text, sizeof text, MF_BYCOMMAND) &&
        FormatLoadingImagesItem(text, changer->directory, updated, sizeof updated))
        ModifyMenuA(popup, CM_LOADING_IMAGES, MF_BYCOMMAND | MF_STRING, CM_LOADING_IMAGES,
                    updated);
    // The window is brought to the foreground before TrackPopupMenu, so that the menu closes when
    // the user clicks elsewhere.
    SetForegroundWindow(window);
    TrackPopupMenu(popup, TPM_LEFTBUTTON, cursor.x, cursor.y, 0, window, nullptr);
}

static void OnChangerCommand(HWND window, ChangerWindow *changer, int command)
{
    switch (command) {
    case CM_CHANGE_NOW:
        // The timer is restarted and a tick posted, so one change happens now and the next one
        // comes a full period later. The posted WM_TIMER goes through the same off and busy checks
        // in OnChangerTick.
        RestartTimer(window, changer);
        PostMessageA(window, WM_TIMER, CHANGER_TIMER, 0);
        break;
    case CM_TOGGLE_CHANGING:
        changer->changingOn = !changer->changingOn;
        ShowChangingState(window, changer);
        break;
    case CM_EXIT_CHANGER:
        PostMessageA(window, WM_CLOSE, 0, 0);
        break;
    case CM_SET_REFRESH:
        // The timer is restarted only when the dialog was confirmed.
        if (AskRefreshMinutes(window, &changer->settings.refreshMinutes))
            RestartTimer(window, changer);
        break;
    case CM_BILINEAR:
        changer->settings.bilinear = !changer->settings.bilinear;
        break;
    case CM_SHARPEN:
        ToggleSharpen(&changer->settings);
        break;
    case CM_SHARPEN_MORE:
        ToggleSharpenMore(&changer->settings);
        break;
    case CM_SET_DIRECTORY:
    case CM_LOADING_IMAGES:
        // The folder is chosen straight into the window's buffer. BrowseForFolder's result is
        // ignored here.
        ChooseImageFolder(window, changer->directory, sizeof changer->directory);
        break;
    }
}

// The scale s is the smaller of the two ratios, so the whole image fits in the window with its
// aspect kept. A positive biHeight marks rows as stored bottom-up. Three channels use 24 bits per
// pixel and any other count uses 32. Example: a 600×400 image in a 300×400 client area gives
// sx=0.5, sy=1, s=0.5, so it is drawn 300×200 at (0,100).
void DrawImageCentred(HDC dc, const ChangerImage *image, int width, int height)
{
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = image->width;
    header.biHeight = image->height;
    header.biPlanes = 1;
    header.biBitCount = (WORD)(image->channels == 3 ? 24 : 32);
    header.biCompression = BI_RGB;
    double sx = (double)width / image->width, sy = (double)height / image->height;
    double s = sx < sy ? sx : sy;
    SetStretchBltMode(dc, COLORONCOLOR);
    // The difference is cut to an integer before it is halved.
    StretchDIBits(dc, (int)(width - image->width * s) / 2, (int)(height - image->height * s) / 2,
                  (int)(image->width * s + 0.5), (int)(image->height * s + 0.5), 0, 0,
                  image->width, image->height, image->pixels, (BITMAPINFO *)&header,
                  DIB_RGB_COLORS, SRCCOPY);
}

static void OnChangerPaint(HWND window, ChangerShared *shared)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    // Holding the shared lock stops PublishCurrentImage from swapping the image until drawing
    // ends. Null, pixel-less or zero-sized images are skipped.
    AcquireSRWLockShared(&shared->imageLock);
    ChangerImage *image = shared->currentImage;
    if (image && image->pixels && image->width > 0 && image->height > 0) {
        RECT client;
        GetClientRect(window, &client);
        DrawImageCentred(dc, image, client.right, client.bottom);
    }
    ReleaseSRWLockShared(&shared->imageLock);
    EndPaint(window, &paint);
}

// Runs for WM_CLOSE, WM_DESTROY, WM_QUERYENDSESSION and WM_ENDSESSION, so it can run several times
// for one window. Each run saves the settings and removes the icon again.
static void OnChangerClose(HWND window, ChangerWindow *changer)
{
    SaveChangerSettings(changer->directory, &changer->settings);
    TrayIconMessage(window, NIM_DELETE, CHANGER_TRAY_ID, nullptr, nullptr);
    KillTimer(window, CHANGER_TIMER);
    ChangerShared *shared = changer->shared;
    // closed is set under the image lock before the current image is taken. A publish that comes
    // later then releases its own image rather than storing it where nobody would free it.
    AcquireSRWLockExclusive(&shared->imageLock);
    shared->closed = true;
    ReleaseSRWLockExclusive(&shared->imageLock);
    ReleaseChangerImage(TakeCurrentImage(shared));
}

static void OnChangerDestroyed(HWND window, ChangerWindow *changer)
{
    // User data is cleared first, so any later message goes straight to DefWindowProcA. The shared
    // record lives on while background threads still hold references.
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    if (changer->menu)
        DestroyMenu(changer->menu);
    ReleaseChangerShared(changer->shared);
    delete changer;
}

LRESULT CALLBACK BGWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_CREATE is handled before user data is read, because no window pointer has been stored
    // yet.
    if (message == WM_CREATE)
        return OnChangerCreate(window) ? 0 : -1;
    ChangerWindow *changer = (ChangerWindow *)GetWindowLongPtrA(window, GWLP_USERDATA);
    if (!changer)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_TIMER:
        OnChangerTick(changer);
        return 0;
    case CHANGER_TRAY_MESSAGE:
        if (lParam == WM_LBUTTONDOWN)
            OnChangerCommand(window, changer, CM_CHANGE_NOW);
        else if (lParam == WM_RBUTTONDOWN)
            ShowChangerMenu(window, changer);
        return 0;
    case WM_COMMAND:
        // The range test assumes the command identifiers from CM_CHANGE_NOW to CM_LOADING_IMAGES
        // are contiguous. Commands outside that range go to DefWindowProcA.
        if (LOWORD(wParam) >= CM_CHANGE_NOW && LOWORD(wParam) <= CM_LOADING_IMAGES) {
            OnChangerCommand(window, changer, LOWORD(wParam));
            return 0;
        }
        break;
    case WM_PAINT:
        OnChangerPaint(window, changer->shared);
        return 0;
    case WM_CANCELMODE:
        return 0;
    case WM_CLOSE:
    case WM_DESTROY:
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
        // After OnChangerClose the message falls through to DefWindowProcA, which destroys the
        // window for WM_CLOSE.
        OnChangerClose(window, changer);
        break;
    case WM_NCDESTROY:
        OnChangerDestroyed(window, changer);
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

extern "C" HWND WINAPI BGChangerRunner(HWND unused)
{
    (void)unused;
    // The class is registered on every call, and then a window is created without WS_VISIBLE,
    // owned by the desktop window. Null comes back if OnChangerCreate fails.
    RegisterWindowClass(ModuleInstance(), CHANGER_CLASS, BGWindowProc,
                        {CS_HREDRAW | CS_VREDRAW, nullptr, (HBRUSH)(COLOR_MENU + 1)});
    return CreateWindowExA(WS_EX_TOOLWINDOW, CHANGER_CLASS, "", WS_OVERLAPPEDWINDOW, 100, 100,
                           300, 400, GetDesktopWindow(), nullptr, ModuleInstance(), nullptr);
}
