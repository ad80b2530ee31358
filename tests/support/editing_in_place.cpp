// Linked into the test programs of the editing features and into the
// programs that show them: the notes they make get the editing features, as
// the program's notes do, before any test runs. Such a program takes notes
// from outside, so it is its own layout helper, as the program is: started
// as the helper, it never reaches its tests.
#include <windows.h>

#include "core/editing_features.h"
#include "editing/editing_entry.h"
#include "editing/exchange/layout_helper.h"

static bool PutEditingInPlace(void)
{
    if (IsLayoutHelperCommandLine(GetCommandLineA()))
        ExitProcess((UINT)RunLayoutHelper(GetCommandLineA()));
    UseEditingFeatures(ZettliesEditingFeatures());
    return true;
}

static const bool EditingInPlace = PutEditingInPlace();
