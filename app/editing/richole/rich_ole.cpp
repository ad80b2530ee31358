/*
 * Hosts OLE objects inside a note's rich-edit control. RichOleAttach builds a frame, a document
 * and the control's callback, links them to each other and hands the callback to the control.
 * RichOleDetach closes the objects, cuts those links and releases what attach took. In between,
 * the insert-object and paste-special dialogs and the verb commands work through the document's
 * IRichEditOle, and insert and verbs do nothing while it is null. The in-place helpers act on the
 * single object kept in ActiveInPlaceObject, which every note shares.
 */
#include "rich_ole.h"

#include <oledlg.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "rich_ole_ids.h"
#include "ui_seams.h"

void *ActiveInPlaceObject;

BOOL ObjectActiveInPlace(void)
{
    return ActiveInPlaceObject != nullptr;
}

IOleInPlaceActiveObject *ActiveObject(void)
{
    return (IOleInPlaceActiveObject *)ActiveInPlaceObject;
}

// The text comes from the module's string table, with OLE_FALLBACK_TEXT when it cannot be loaded.
// Only the two insert-result ids are formatted with value, so only their strings may hold a
// conversion for it; every other string is shown exactly as written, cut to fit the buffer.
void ShowOleError(HWND owner, UINT id, long value)
{
    char format[256];
    char text[320];
    if (LoadStringA(GetModuleHandleA(nullptr), id, format,
                    sizeof format) <= 0)
        lstrcpyA(format, OLE_FALLBACK_TEXT);
    if (id == IDS_OLE_INSERT_SCODE || id == IDS_OLE_INSERT_RESULT)
        std::snprintf(text, sizeof text, format, value);
    else
        lstrcpynA(text, format, sizeof text);
    ZtMessageBox(owner, text, OLE_APPLICATION_NAME, MB_ICONEXCLAMATION);
}

// ---------------------------------------------------------------- attach and detach

void RichOleAttach(HWND edit, HWND owner, RichOleDocument **document, RichOleFrame **frame)
{
    *document = nullptr;
    *frame = nullptr;
    // The frame and the callback each get a reference here, and RichOleDetach releases each one.
    RichOleFrame *f = new RichOleFrame(owner);
    f->AddRef();
    *frame = f;

    // The path stays null, so the host names set below use the untitled text.
    RichOleDocument *d = new RichOleDocument{owner, edit, nullptr, f, nullptr, 0, nullptr, nullptr};
    f->document = d;
    *document = d;

    CRichEditOleCallback *callback = new CRichEditOleCallback(d, edit);
    callback->AddRef();
    d->callback = callback;
    // When the control refuses the callback, the document and frame are still handed back but
    // richEditOle stays null, so inserting objects and verb commands do nothing on this note.
    if (!SendMessageA(edit, EM_SETOLECALLBACK, 0, (LPARAM)(IRichEditOleCallback *)callback)) {
        ShowOleError(owner, IDS_OLE_INIT_FAILED);
        return;
    }
    SendMessageA(edit, EM_GETOLEINTERFACE, 0, (LPARAM)&d->richEditOle);
    if (d->richEditOle)
        d->richEditOle->SetHostNames(OLE_APPLICATION_NAME, d->path ? d->path : OLE_UNTITLED_TEXT);
    SetWindowTextA(edit, "");
}

static void CloseObjects(RichOleDocument *d)
{
    LONG count = d->richEditOle->GetObjectCount();
    for (LONG i = 0; i < count; ++i) {
        REOBJECT object = {};
        object.cbStruct = sizeof object;
        // GetObject hands back a referenced IOleObject, released below whether or not it was
        // closed; an index that cannot be read is skipped.
        if (FAILED(d->richEditOle->GetObject(i, &object, REO_GETOBJ_POLEOBJ)))
            continue;
        // An object with any flag set is first taken out of in-place activation, then closed
        // without saving.
        if (object.dwFlags && object.poleobj) {
            d->richEditOle->InPlaceDeactivate();
            object.poleobj->Close(OLECLOSE_NOSAVE);
        }
        if (object.poleobj)
            object.poleobj->Release();
    }
}

// Either argument may be null. The path is freed with free, the objects are closed before the
// interface is released, and the callback's and frame's pointers back to the document are cleared
// before each is released or the document deleted.
void RichOleDetach(RichOleDocument *d, RichOleFrame *frame)
{
    if (d) {
        std::free(d->path);
        if (d->richEditOle) {
            CloseObjects(d);
            d->richEditOle->Release();
        }
        if (d->callback) {
            // The control may outlive the document by a little and still
            // call its callback: it must not find the freed document.
            d->callback->document = nullptr;
            d->callback->Release();
        }
        if (d->frame)
            d->frame->document = nullptr;
        delete d;
    }
    if (frame) {
        frame->document = nullptr;
        frame->Release();
    }
}

// ---------------------------------------------------------------- insert object

static POINT CaretPoint(HWND edit, LONG at)
{
    // For a rich-edit control, EM_POSFROMCHAR takes a POINTL by pointer and the character index,
    // and writes that character's client position.
    POINTL point = {0, 0};
    SendMessageA(edit, EM_POSFROMCHAR, (WPARAM)&point, at);
    POINT p = {point.x, point.y};
    return p;
}

// The dialog's icon comes as a global block holding a METAFILEPICT; the metafile inside is deleted
// before the block is freed, and a null block means no icon.
static void FreeIconMetafile(HGLOBAL block)
{
    if (!block)
        return;
    METAFILEPICT *picture = (METAFILEPICT *)GlobalLock(block);
    if (picture) {
        if (picture->hMF)
            DeleteMetaFile(picture->hMF);
        GlobalUnlock(block);
    }
    GlobalFree(block);
}

static void InsertChosenObject(RichOleDocument *d, OLEUIINSERTOBJECTA *dialog, IOleObject *object,
                               IStorage *storage, IOleClientSite *site)
{
    bool created = (dialog->dwFlags & IOF_SELECTCREATENEW) != 0;
    REOBJECT entry = {};
    entry.cbStruct = sizeof entry;
    entry.cp = REO_CP_SELECTION;
    entry.clsid = dialog->clsid;
    entry.poleobj = object;
    entry.pstg = storage;
    entry.polesite = site;
    entry.dvaspect = DVASPECT_CONTENT;
    // Every inserted object can be resized; one created new is also marked blank.
    entry.dwFlags = REO_RESIZABLE | (created ? REO_BLANK : 0);
    // A null class means the object came from a file; its class is looked up from the file name,
    // and when that fails insertion still goes ahead with the null class.
    if (IsEqualCLSID(entry.clsid, CLSID_NULL)) {
        WCHAR file[OLE_INSERT_FILE_CHARS];
        // The dialog fills the name in; it is ended here whatever it wrote.
        dialog->lpszFile[OLE_INSERT_FILE_CHARS - 1] = 0;
        if (!MultiByteToWideChar(CP_ACP, 0, dialog->lpszFile, -1, file, OLE_INSERT_FILE_CHARS) ||
            FAILED(GetClassFile(file, &entry.clsid)))
            OutputDebugStringA("No CLSID, but continuing on...\r\n");
    }
    // A failed switch to the dialog's icon is reported, and the object is still inserted with its
    // content aspect.
    if (dialog->dwFlags & IOF_CHECKDISPLAYASICON) {
        BOOL update = FALSE;
        if (FAILED(OleStdSwitchDisplayAspect(object, &entry.dvaspect, DVASPECT_ICON,
                                             dialog->hMetaPict, TRUE, FALSE, nullptr, &update)))
            ShowOleError(d->owner, IDS_OLE_NO_ICON);
    }
    if (FAILED(d->richEditOle->InsertObject(&entry))) {
        ShowOleError(d->owner, IDS_OLE_NOT_INSERTED);
        return;
    }
    // Only a newly created object is shown, in a 100 by 100 pixel rectangle moved to the caret's
    // position.
    if (created) {
        POINT at = CaretPoint(d->edit, -1);
        RECT place = {0, 0, 100, 100};
        OffsetRect(&place, at.x, at.y);
        object->DoVerb(OLEIVERB_SHOW, nullptr, site, 0, d->edit, &place);
    }
}

// The client site and storage are taken before the dialog runs and released on every path once
// both exist; the object the dialog created is released at the end whether or not it went in.
void RichOleInsertObject(RichOleDocument *d)
{
    if (!d || !d->richEditOle)
        return;
    IOleClientSite *site = nullptr;
    if (FAILED(d->richEditOle->GetClientSite(&site)) || !site) {
        ShowOleError(d->owner, IDS_OLE_NO_CLIENT_SITE);
        return;
    }
    IStorage *storage = nullptr;
    if (FAILED(CreateObjectStorage(&storage))) {
        ShowOleError(d->owner, IDS_OLE_STORAGE_FAILED);
        site->Release();
        return;
    }
    char file[OLE_INSERT_FILE_CHARS] = "";
    IOleObject *object = nullptr;
    OLEUIINSERTOBJECTA dialog = {};
    dialog.cbStruct = sizeof dialog;
    dialog.dwFlags = IOF_SHOWHELP | IOF_SELECTCREATENEW | IOF_CREATENEWOBJECT |
                     IOF_CREATEFILEOBJECT | IOF_CREATELINKOBJECT;
    dialog.hWndOwner = d->owner;
    dialog.lpszFile = file;
    dialog.cchFile = sizeof file;
    dialog.iid = IID_IOleObject;
    dialog.oleRender = OLERENDER_DRAW;
    dialog.lpIOleClientSite = site;
    dialog.lpIStorage = storage;
    dialog.ppvObj = (void **)&object;
    UINT result = OleUIInsertObjectA(&dialog);
    // Cancelling is silent; a dialog error with a status code reports that code, any other failure
    // reports the result number.
    if (result == OLEUI_OK && object)
        InsertChosenObject(d, &dialog, object, storage, site);
    else if (result == OLEUI_IOERR_SCODEHASERROR)
        ShowOleError(d->owner, IDS_OLE_INSERT_SCODE, (long)dialog.sc);
    else if (result != OLEUI_CANCEL && result != OLEUI_OK)
        ShowOleError(d->owner, IDS_OLE_INSERT_RESULT, (long)result);
    FreeIconMetafile(dialog.hMetaPict);
    if (object)
        object->Release();
    storage->Release();
    site->Release();
}

// ---------------------------------------------------------------- paste special

// The names the dialog shows for the formats every program knows; any other
// format is offered under the name it was registered with.
static std::string PasteFormatName(UINT format)
{
    // Several system formats share one label, so it can appear more than once: CF_TEXT and
    // CF_OEMTEXT both show as Plain Text.
    switch (format) {
    case CF_TEXT:
    case CF_OEMTEXT:
    case CF_DSPTEXT:
        return "Plain Text";
    case CF_BITMAP:
    case CF_DIF:
    case CF_DIB:
    case CF_DSPBITMAP:
        return "Bitmap";
    case CF_METAFILEPICT:
    case CF_DSPENHMETAFILE:
        return "Meta File Picture";
    case CF_UNICODETEXT:
        return "Unicode Text";
    }
    // A format with no registered name, or a name that fills the whole buffer, yields an empty
    // string, and the caller leaves that format out.
    char name[256];
    int length = GetClipboardFormatNameA(format, name, sizeof name);
    return length > 0 && length < (int)sizeof name ? std::string(name, (size_t)length)
                                                   : std::string();
}

// Both lists are cleared first, so a clipboard that cannot be opened leaves no choices. Formats
// come in the clipboard's own order, at most OLE_PASTE_ENTRIES_MAX of them, and names and entries
// stay parallel by index.
void CollectPasteChoices(HWND owner, PasteChoices *choices)
{
    choices->names.clear();
    choices->entries.clear();
    if (!OpenClipboard(owner))
        return;
    for (UINT format = EnumClipboardFormats(0);
         format && choices->names.size() < OLE_PASTE_ENTRIES_MAX;
         format = EnumClipboardFormats(format)) {
        std::string name = PasteFormatName(format);
        if (name.empty())
            continue;
        choices->names.push_back(name);
        OLEUIPASTEENTRYA entry = {};
        entry.fmtetc.cfFormat = (CLIPFORMAT)format;
        entry.fmtetc.dwAspect = DVASPECT_CONTENT;
        entry.fmtetc.lindex = -1;
        choices->entries.push_back(entry);
    }
    CloseClipboard();
    // The names are pointed at only now that none of them can move again.
    for (size_t i = 0; i < choices->entries.size(); ++i) {
        choices->entries[i].lpstrFormatName = choices->names[i].c_str();
        choices->entries[i].lpstrResultText = choices->names[i].c_str();
    }
}

// Nothing is pasted when the clipboard data cannot be had, no format has a name, the dialog is
// cancelled or it returns an index outside the list; otherwise the control pastes the chosen
// format itself.
void RichOlePasteSpecial(RichOleDocument *d)
{
    if (!d)
        return;
    IDataObject *data = nullptr;
    if (FAILED(OleGetClipboard(&data)) || !data)
        return;
    PasteChoices choices;
    CollectPasteChoices(d->owner, &choices);
    OLEUIPASTESPECIALA dialog = {};
    dialog.cbStruct = sizeof dialog;
    dialog.dwFlags = PSF_SELECTPASTE;
    dialog.hWndOwner = d->owner;
    dialog.lpSrcDataObj = data;
    dialog.arrPasteEntries = choices.entries.data();
    dialog.cPasteEntries = (int)choices.entries.size();
    if (!choices.entries.empty() && OleUIPasteSpecialA(&dialog) == OLEUI_OK &&
        dialog.nSelectedIndex >= 0 && dialog.nSelectedIndex < (int)choices.entries.size())
        SendMessageA(d->edit, EM_PASTESPECIAL,
                     choices.entries[(size_t)dialog.nSelectedIndex].fmtetc.cfFormat, 0);
    data->Release();
}

// ---------------------------------------------------------------- verbs and the active object

BOOL RichOleVerbCommand(RichOleDocument *d, int id)
{
    // Ids from OLE_VERB_FIRST to OLE_VERB_LAST map to verb numbers from 0, so OLE_VERB_FIRST + 2
    // runs verb 2. A verb id counts as handled even with no document or no object at the selection
    // start.
    if (id < OLE_VERB_FIRST || id > OLE_VERB_LAST)
        return FALSE;
    if (!d || !d->richEditOle)
        return FALSE;
    DWORD start = 0;
    SendMessageA(d->edit, EM_GETSEL, (WPARAM)&start, 0);
    REOBJECT object = {};
    object.cbStruct = sizeof object;
    object.cp = (LONG)start;
    if (FAILED(d->richEditOle->GetObject(REO_IOB_USE_CP, &object,
                                         REO_GETOBJ_POLEOBJ | REO_GETOBJ_POLESITE)))
        return TRUE;
    HDC screen = GetDC(nullptr);
    int dpiX = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    int dpiY = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    // The object's size is in HIMETRIC, 2540 to the inch: 5080 wide at 96 dpi gives 192 pixels.
    // The rectangle is then moved to the caret.
    RECT place = {0, 0, MulDiv(object.sizel.cx, dpiX, 2540), MulDiv(object.sizel.cy, dpiY, 2540)};
    POINT at = CaretPoint(d->edit, (LONG)start);
    OffsetRect(&place, at.x, at.y);
    if (object.poleobj)
        object.poleobj->DoVerb(id - OLE_VERB_FIRST, nullptr, object.polesite, 0, d->edit, &place);
    if (object.poleobj)
        object.poleobj->Release();
    if (object.polesite)
        object.polesite->Release();
    return TRUE;
}

// Only the frame that made the current object active gives it its client area as border; another
// frame's object is left alone.
void RichOleResizeBorder(RichOleFrame *frame)
{
    IOleInPlaceActiveObject *active = ActiveObject();
    if (!active || !frame || frame->madeActive != active)
        return;
    RECT client;
    GetClientRect(frame->window, &client);
    active->ResizeBorder(&client, frame, TRUE);
}

// Passed to whichever object is active, in whatever note it sits.
void RichOleFrameActivate(BOOL activate)
{
    IOleInPlaceActiveObject *active = ActiveObject();
    if (active)
        active->OnFrameWindowActivate(activate);
}

void RichOleFocusActiveObject(void)
{
    IOleInPlaceActiveObject *active = ActiveObject();
    HWND window = nullptr;
    if (active && SUCCEEDED(active->GetWindow(&window)) && window)
        SetFocus(window);
}
