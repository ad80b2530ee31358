/*
 * Turns a shown control's painting off and back on; the release skips a hold that never took or a
 * control that was destroyed meanwhile.
 */
#include "redraw_hold.h"

bool HoldRedraw(HWND control)
{
    if (!control || !(GetWindowLongPtrA(control, GWL_STYLE) & WS_VISIBLE))
        return false;
    SendMessageA(control, WM_SETREDRAW, FALSE, 0);
    return true;
}

void ReleaseRedraw(HWND control, bool held)
{
    if (!held || !IsWindow(control))
        return;
    SendMessageA(control, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(control, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}
