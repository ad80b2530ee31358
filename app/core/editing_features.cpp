/*
 * Keeps one pointer to the record of editing calls that the notes core uses, and starts it at a
 * built-in record of functions that do nothing. Each of those functions returns the value its
 * header entry gives for failure or absence, such as -1, 0, FALSE or null. UseEditingFeatures
 * changes where the pointer points, and Editing returns whatever it points to. Callers can
 * therefore call any entry of Editing() without testing it for null, both before the program puts
 * editing's own calls in place and after it is given null.
 */
#include "editing_features.h"

// The stand-ins: no feature is there, nothing is done, nothing is shown.
static int NoTextOp(HWND)
{
    // -1 is runEditTextOp's answer for "nothing could be evaluated", so a caller treats it as an
    // ordinary miss.
    return -1;
}
static int NoConsole(int)
{
    // -2 is consoleStart's code for any other failure. It is not -3, which the header keeps for a
    // COMSPEC that is not set.
    return -2;
}
static void NoConsoleStop(int, int) {}
static void NoConsoleWrite(int, const char *) {}
static void NoSlotAction(int) {}
static HWND NoEditBar(void)
{
    return nullptr;
}
static int NoBarAttach(HWND, int)
{
    return 0;
}
static int NoBarSlot(HWND)
{
    // -1 says the bar is attached to no slot.
    return -1;
}
static void NoBarPlace(HWND, int) {}
static void NoBarRefresh(HWND, HWND) {}
static BOOL NotThere(void)
{
    return FALSE;
}
static void NoOleAttach(HWND, HWND, RichOleDocument **document, RichOleFrame **frame)
{
    *document = nullptr;
    *frame = nullptr;
}
static void NoOleDetach(RichOleDocument *, RichOleFrame *) {}
static BOOL NoVerb(RichOleDocument *, int)
{
    return FALSE;
}
static void NoFrameAction(RichOleFrame *) {}
static void NoActivate(BOOL) {}
static void NoAction(void) {}
static void NoDocumentAction(RichOleDocument *) {}
static HWND NoCheckList(HWND, int)
{
    return nullptr;
}
static int NoItems(HWND, const uint8_t *, size_t)
{
    return -1;
}
static BOOL NotTaken(MSG *)
{
    return FALSE;
}
static void NoFindDialog(HWND, int, BOOL) {}
static UINT NoMessage(void)
{
    return 0;
}
static LRESULT NoRequest(HWND, int, LPARAM)
{
    return 0;
}
static void NoOwner(HWND) {}
static int NoPrint(HINSTANCE, HWND, HWND)
{
    return 0;
}
// A dialog of a feature that is not there ends as soon as it starts.
static INT_PTR CALLBACK NoDialog(HWND dialog, UINT message, WPARAM, LPARAM)
{
    // EndDialog in WM_INITDIALOG makes the DialogBox call return 0 at once, so commands 20205 and
    // spell check open nothing.
    if (message == WM_INITDIALOG)
        EndDialog(dialog, 0);
    return FALSE;
}
static int NoSyntaxFile(const char *)
{
    return 0;
}
static int NoLanguages(void)
{
    return 0;
}
static const char *NoLanguage(int)
{
    return nullptr;
}
static int NoSyntax(HWND, int, LONG, LONG, COLORREF)
{
    return -1;
}
static int NoServer(void)
{
    return 0;
}
static int NoHandOver(const char *)
{
    return -1;
}
static int NoMapi(void)
{
    // 2 is mailInit's code for "the MAPI library could not be loaded". mailReady answers FALSE
    // through NotThere, so the note menu greys "Mail To ...".
    return 2;
}
static int NoMail(HWND, int, int)
{
    return -1;
}
static int NoFolderExport(HWND, int)
{
    return -1;
}
static int NoFolderImport(HWND)
{
    return -1;
}
static int NoSlotFile(int)
{
    return -1;
}
static int NoInsertDialog(int, int)
{
    return -1;
}
static int NoInsert(const char *, int, int)
{
    return -1;
}

// In the order of the record's entries.
static const EditingFeatures StandIns = {
    NoTextOp,       NoConsole,       NoConsoleStop,   NoConsoleWrite,   NoSlotAction,
    NoEditBar,      NoBarAttach,     NoBarSlot,       NoBarPlace,       NoBarRefresh,
    NotThere,       NoOleAttach,     NoOleDetach,     NoVerb,           NoFrameAction,
    NoActivate,     NoAction,        NoDocumentAction, NoDocumentAction, NoCheckList,
    NoItems,        NotTaken,        NoFindDialog,    NoMessage,        NoRequest,
    NoOwner,        NoPrint,         NoDialog,        NoDialog,         NoSyntaxFile,
    NoAction,       NoLanguages,     NoLanguage,      NoSyntax,         NoServer,
    NoAction,       NoHandOver,      NoMapi,          NoAction,         NotThere,
    NoMail,         NoFolderExport,  NoFolderImport,  NoSlotFile,       NoSlotFile,
    NoInsertDialog, NoInsert,
};
// Every entry is a call: a record that grows gets a stand-in for the new one.
static_assert(sizeof(EditingFeatures) == 47 * sizeof(void (*)(void)), "a stand-in for every call");

// One per program: the calls in place, set at start-up.
static const EditingFeatures *InPlace = &StandIns;

// Never dangles: InPlace starts at the built-in record, and UseEditingFeatures never stores null.
const EditingFeatures &Editing(void)
{
    return *InPlace;
}

void UseEditingFeatures(const EditingFeatures *features)
{
    // The record is kept by pointer, so the caller's record must live as long as calls are made
    // through Editing().
    InPlace = features ? features : &StandIns;
}
