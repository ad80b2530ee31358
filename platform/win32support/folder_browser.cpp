#include "folder_browser.h"

#include <commctrl.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cstring>

namespace {
struct BrowserState {
    const FolderBrowserLook *look;
    char selected[MAX_PATH]; // the path of the folder selected last, "" for none
};
}

// The name a folder of the shell has in its parent: the text of its item
// in the browser's tree. The ID list ends at the folder.
static bool ShownName(LPCITEMIDLIST folder, WCHAR *name, UINT size)
{
    IShellFolder *parent = nullptr;
    LPCITEMIDLIST child = nullptr;
    if (FAILED(SHBindToParent(folder, IID_IShellFolder, (void **)&parent, &child)))
        return false;
    STRRET shown;
    bool named = SUCCEEDED(parent->GetDisplayNameOf(child, SHGDN_NORMAL, &shown)) &&
                 SUCCEEDED(StrRetToBufW(&shown, child, name, size));
    parent->Release();
    return named;
}

static HTREEITEM ChildNamed(HWND tree, HTREEITEM parent, const WCHAR *name)
{
    TreeView_Expand(tree, parent, TVE_EXPAND);
    for (HTREEITEM item = TreeView_GetChild(tree, parent); item; item = TreeView_GetNextSibling(tree, item)) {
        WCHAR text[MAX_PATH] = {};
        TVITEMW look = {};
        look.mask = TVIF_TEXT;
        look.hItem = item;
        look.pszText = text;
        look.cchTextMax = MAX_PATH;
        if (SendMessageW(tree, TVM_GETITEMW, 0, (LPARAM)&look) && lstrcmpW(text, name) == 0)
            return item;
    }
    return nullptr;
}

// Walks the browser's tree from its root to the folder by the names its
// items show, one level at a time, and selects it.
static void SelectByShownNames(HWND browser, const char *folder)
{
    HWND tree = GetDlgItem(browser, FolderBrowserTree);
    WCHAR path[MAX_PATH];
    LPITEMIDLIST wanted = nullptr;
    if (!tree || !MultiByteToWideChar(CP_ACP, 0, folder, -1, path, MAX_PATH) ||
        FAILED(SHParseDisplayName(path, nullptr, &wanted, 0, nullptr)))
        return;
    HTREEITEM item = TreeView_GetRoot(tree);
    for (LPITEMIDLIST level = wanted; item && level->mkid.cb;) {
        // The list is cut after this level while its name is asked for.
        LPITEMIDLIST next = (LPITEMIDLIST)((BYTE *)level + level->mkid.cb);
        USHORT rest = next->mkid.cb;
        next->mkid.cb = 0;
        WCHAR name[MAX_PATH];
        bool named = ShownName(wanted, name, MAX_PATH);
        next->mkid.cb = rest;
        item = named ? ChildNamed(tree, item, name) : nullptr;
        level = next;
    }
    if (item)
        TreeView_SelectItem(tree, item);
    CoTaskMemFree(wanted);
}

// Wine's browser walks its tree toward the start folder comparing each
// level's item with the folder as it is at that moment, dates included: a
// folder on the way that changed after the browser listed it (the temporary
// folder while other programs make and remove files there, a music folder
// being filled) is never found, however often it is asked, and the tree
// keeps its root selected with an empty status line. The names the items
// show do not change with the dates.
static void SelectStartFolder(HWND browser, BrowserState *state)
{
    const char *start = state->look->start;
    // "C:\music\" is selected as "C:\music", "C:\" as itself.
    char wanted[MAX_PATH];
    lstrcpynA(wanted, start, sizeof wanted);
    size_t length = std::strlen(wanted);
    if (length > 3 && wanted[length - 1] == '\\')
        wanted[length - 1] = 0;
    SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, (LPARAM)start);
    if (lstrcmpiA(state->selected, wanted) != 0)
        SelectByShownNames(browser, wanted);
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
