/*
 * Puts outside text into a rich-edit control in the requested way, and gives the layout helper the
 * two further steps it measures: one drawing of the client area off screen, and a scroll of one
 * screen. For appending ways the caret is first moved to the end of the text.
 */
#include "text_into_editor.h"

#include <richedit.h>

#include <string>

#include "core/notes_table/rich_text_stream.h"
#include "layout_request.h"

int PutTextIntoEditor(HWND edit, int way, const char *text, size_t bytes)
{
    if (!edit)
        return -1;
    if (IsAppendingWay(way)) {
        // Selecting everything and then dropping the selection leaves the caret at the end, where
        // SFF_SELECTION streams and EM_REPLACESEL insert.
        SendMessageA(edit, EM_SETSEL, 0, -1);
        SendMessageA(edit, EM_SETSEL, (WPARAM)-1, -1);
    }
    switch (way) {
    case TEXT_WAY_RICH:
        return StreamRichTextIn(edit, text, bytes);
    case TEXT_WAY_PLAIN:
        return StreamInFromBlock(edit, text, bytes, SF_TEXT);
    case TEXT_WAY_APPEND_RICH:
        return StreamInFromBlock(edit, text, bytes, SF_RTF | SFF_SELECTION);
    case TEXT_WAY_APPEND_PLAIN:
        return StreamInFromBlock(edit, text, bytes, SF_TEXT | SFF_SELECTION);
    case TEXT_WAY_SET_TEXT:
    case TEXT_WAY_APPEND_REPLACE: {
        // Both read the text up to its first NUL.
        std::string terminated(text ? text : "", text ? bytes : 0);
        UINT message = way == TEXT_WAY_SET_TEXT ? WM_SETTEXT : EM_REPLACESEL;
        SendMessageA(edit, message, 0, (LPARAM)terminated.c_str());
        return 0;
    }
    }
    // An unknown way gives -1.
    return -1;
}

void DrawEditorOnce(HWND edit)
{
    RECT client;
    // An empty client area has nothing to draw.
    if (!GetClientRect(edit, &client) || client.right <= 0 || client.bottom <= 0)
        return;
    HDC screen = GetDC(nullptr);
    HDC memory = screen ? CreateCompatibleDC(screen) : nullptr;
    // Made compatible with the screen, since a fresh memory DC holds only a one-pixel monochrome
    // bitmap.
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(screen, client.right, client.bottom) : nullptr;
    if (bitmap) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        SendMessageA(edit, WM_PRINTCLIENT, (WPARAM)memory, PRF_CLIENT | PRF_ERASEBKGND);
        // The bitmap is selected out before it is deleted.
        SelectObject(memory, previous);
        DeleteObject(bitmap);
    }
    if (memory)
        DeleteDC(memory);
    if (screen)
        ReleaseDC(nullptr, screen);
}

bool ScrollEditorOneScreen(HWND edit)
{
    // A line taller than the screen scrolls by pixels within the line, so
    // the position, not the first line shown, tells whether it moved.
    POINT before = {0, 0}, after = {0, 0};
    SendMessageA(edit, EM_GETSCROLLPOS, 0, (LPARAM)&before);
    SendMessageA(edit, EM_SCROLL, SB_PAGEDOWN, 0);
    SendMessageA(edit, EM_GETSCROLLPOS, 0, (LPARAM)&after);
    return after.y > before.y;
}
