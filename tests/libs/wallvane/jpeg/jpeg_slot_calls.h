// Calls through the routine table during reads and writes: while counting,
// every table the codec fills has each of its fixed slots wrapped in a
// counter that hands the arguments on to the routine the fill put there.
// The run-time slots are copies of fixed ones and count as those.
#pragma once
#include <stddef.h>

#include "jpeg_dispatch.h"

enum { TABLE_SLOTS = 63 };

struct SlotCalls {
    long long calls[TABLE_SLOTS + 1] = {}; // by slot number, 1..63
    // Whole smoothed MCUs, by the body the record named: the plain one or
    // another.
    long long smoothPlain = 0, smoothOther = 0;
};

// Counts into calls on every record the test helpers initialise (TestLibInit)
// from now on, until StopCountingSlotCalls.
void CountSlotCalls(SlotCalls *calls);
void StopCountingSlotCalls(void);
// The slot number of a member of the table.
int SlotNumber(size_t offset);
