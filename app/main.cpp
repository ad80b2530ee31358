#include <windows.h>

#include "core/editing_features.h"
#include "core/main_window/startup.h"
#include "editing/editing_entry.h"
#include "editing/exchange/layout_helper.h"

// The program is the notes core with the editing features in place. Started
// as its own layout helper, it is that and nothing else.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    if (IsLayoutHelperCommandLine(GetCommandLineA()))
        return RunLayoutHelper(GetCommandLineA());
    UseEditingFeatures(ZettliesEditingFeatures());
    return ZettliesMain(instance, previous, commandLine, show);
}
