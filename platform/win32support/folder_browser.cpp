#include "folder_browser.h"

#include <shlobj.h>

#include <cstring>

namespace {
struct BrowserState {
    const FolderBrowserLook *look;
    char selected[MAX_PATH]; // the path of the folder selected last, "" for none
};
}

// Wine's browser at times stops short of a folder when it first expands the
// tree toward it (seen with a start inside a folder never listed before, such
// as the last "Add Dir" folder in a fresh run): the tree keeps its root
// selected and the status line empty. Asked again, it gets there.
static void SelectStartFolder(HWND browser, BrowserState *state)
{
    const char *start = state->look->start;
    // "C:\music\" is selected as "C:\music", "C:\" as itself.
    char wanted[MAX_PATH];
    lstrcpynA(wanted, start, sizeof wanted);
    size_t length = std::strlen(wanted);
    if (length > 3 && wanted[length - 1] == '\\')
        wanted[length - 1] = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, (LPARAM)start);
        if (lstrcmpiA(state->selected, wanted) == 0)
            return;
    }
}

static int CALLBACK FolderBrowserEvent(HWND browser, UINT message, LPARAM lParam, LPARAM data)
{
    BrowserState *state = (BrowserState *)data;
    const FolderBrowserLook *look = state->look;
    char path[MAX_PATH];
    switch (message) {
    case BFFM_INITIALIZED:
        if (look->start && look->start[0])
            SelectStartFolder(browser, state);
        if (look->place)
            look->place(browser);
        break;
    case BFFM_SELCHANGED:
        if (!SHGetPathFromIDListA((LPCITEMIDLIST)lParam, path))
            path[0] = 0;
        lstrcpynA(state->selected, path, sizeof state->selected);
        if (look->statusLine && path[0])
            SendMessageA(browser, BFFM_SETSTATUSTEXTA, 0, (LPARAM)path);
        break;
    }
    return 0;
}

int BrowseForFolder(HWND owner, const FolderBrowserLook &look, char *out, int outSize)
{
    if (!out || outSize <= 0)
        return -1;
    BROWSEINFOA info = {};
    info.hwndOwner = owner;
    info.lpszTitle = look.title;
    info.ulFlags = BIF_RETURNONLYFSDIRS | (look.statusLine ? BIF_STATUSTEXT : 0);
    info.lpfn = FolderBrowserEvent;
    BrowserState state = {&look, ""};
    info.lParam = (LPARAM)&state;
    LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
    if (!chosen)
        return -1;
    char path[MAX_PATH] = {};
    BOOL found = SHGetPathFromIDListA(chosen, path);
    CoTaskMemFree(chosen);
    if (!found || !path[0])
        return -1;
    std::memset(out, 0, (size_t)outSize);
    lstrcpynA(out, path, outSize);
    return 0;
}
