/*
 * Keeps the program's settings in the registry key ZETTLIES_REGISTRY_KEY under ZtRegistryRoot():
 * the "Zettly Info" text, three sound paths, and a mark for a session whose notes failed to save.
 * LoadSettings parses the info into the global ZettlyInfo and the paths into ZettlySounds.
 * SaveSettings writes those same globals back, taking the four "open" numbers from its caller.
 * MarkUnsavedSession writes the mark as a decimal error number, and TakeUnsavedSessionMark reads
 * it once and deletes it.
 */
#include "registry_settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core_ids.h"
#include "ui_seams.h"
#include "zettly_settings.h"

LONG LoadSettings(int *playerOpen, int *clockOpen, int *changerOpen, int *meterOpen)
{
    HKEY key;
    LONG result = RegOpenKeyA(ZtRegistryRoot(), ZETTLIES_REGISTRY_KEY, &key);
    if (result != ERROR_SUCCESS)
        return result;

    char info[ZETTLY_INFO_BYTES];
    result = ReadRegistryString(key, "Zettly Info", info, sizeof info);
    if (result != ERROR_SUCCESS) {
        RegCloseKey(key);
        return result;
    }
    // The "open" numbers go to the caller; what is not in the value stays as the caller set it.
    ZettlyInfoSettings read = ZettlyInfo;
    read.playerOpen = *playerOpen;
    read.clockOpen = *clockOpen;
    read.changerOpen = *changerOpen;
    read.meterOpen = *meterOpen;
    ParseZettlyInfo(info, std::strlen(info), &read);
    *playerOpen = read.playerOpen;
    *clockOpen = read.clockOpen;
    *changerOpen = read.changerOpen;
    *meterOpen = read.meterOpen;
    // The open numbers are zeroed before the copy becomes ZettlyInfo, so the global never holds
    // them; they stay with the caller, who passes them back to SaveSettings.
    read.playerOpen = read.clockOpen = read.changerOpen = read.meterOpen = 0;
    ZettlyInfo = read;

    char *paths[] = {ZettlySounds.rollup, ZettlySounds.unroll, ZettlySounds.alarm};
    const char *names[] = {"Rollup Wave", "Unroll Wave", "Alarm Wave"};
    for (int i = 0; i < 3; ++i) {
        // Each path is read into a local first, so a failed read leaves that path as it was.
        // ZettlyInfo and any earlier paths stay loaded even when this returns an error.
        char path[ZETTLY_PATH_BYTES];
        result = ReadRegistryString(key, names[i], path, sizeof path);
        if (result != ERROR_SUCCESS) {
            RegCloseKey(key);
            return result;
        }
        std::memcpy(paths[i], path, sizeof path);
    }
    return RegCloseKey(key);
}

int SaveSettings(int playerOpen, int clockOpen, int changerOpen, int meterOpen)
{
    HKEY key = CreateSettingsKey(ZETTLIES_REGISTRY_KEY, true);
    if (!key)
        return -1;
    ZettlyInfoSettings stored = ZettlyInfo;
    stored.playerOpen = playerOpen;
    stored.clockOpen = clockOpen;
    stored.changerOpen = changerOpen;
    stored.meterOpen = meterOpen;
    char info[ZETTLY_INFO_BYTES];
    int result = 0;
    // A failed write does not stop the rest: each value is still tried, and any failure makes the
    // result -1.
    if (FormatZettlyInfo(&stored, info, sizeof info) < 0 ||
        WriteRegistryString(key, "Zettly Info", info, sizeof info) != ERROR_SUCCESS)
        result = -1;
    const char *paths[] = {ZettlySounds.rollup, ZettlySounds.unroll, ZettlySounds.alarm};
    const char *names[] = {"Rollup Wave", "Unroll Wave", "Alarm Wave"};
    for (int i = 0; i < 3; ++i)
        if (WriteRegistryString(key, names[i], paths[i], ZETTLY_PATH_BYTES) != ERROR_SUCCESS)
            result = -1;
    RegCloseKey(key);
    return result;
}

static const char UnsavedValue[] = "Zettly Unsaved";
enum { UNSAVED_MARK_BYTES = 16 };

int MarkUnsavedSession(DWORD error)
{
    HKEY key = CreateSettingsKey(ZETTLIES_REGISTRY_KEY, false);
    if (!key)
        return -1;
    char text[UNSAVED_MARK_BYTES];
    // The error is written as signed decimal, so 0xFFFFFFFF is stored as "-1". It comes back whole
    // through TakeUnsavedSessionMark's (DWORD)(int) cast.
    std::snprintf(text, sizeof text, "%d", (int)error);
    LONG result = WriteRegistryString(key, UnsavedValue, text, sizeof text);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? 0 : -1;
}

bool TakeUnsavedSessionMark(bool *causeKnown, DWORD *error)
{
    *causeKnown = false;
    *error = 0;
    HKEY key;
    if (RegOpenKeyExA(ZtRegistryRoot(), ZETTLIES_REGISTRY_KEY, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                      &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    // The value is queried without a buffer only to learn whether it exists; a mark that cannot be
    // parsed still counts and is still deleted.
    bool marked = RegQueryValueExA(key, UnsavedValue, nullptr, &type, nullptr, nullptr) ==
                  ERROR_SUCCESS;
    if (marked) {
        char text[UNSAVED_MARK_BYTES];
        if (ReadRegistryString(key, UnsavedValue, text, sizeof text, REGISTRY_TEXT_WHOLE) ==
                ERROR_SUCCESS &&
            (text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) {
            char *end = nullptr;
            long long value = std::strtoll(text, &end, 10);
            if (*end == '\0' && value >= INT32_MIN && value <= INT32_MAX) {
                *causeKnown = true;
                *error = (DWORD)(int)value;
            }
        }
        // Said once: gone before it is told.
        RegDeleteValueA(key, UnsavedValue);
    }
    RegCloseKey(key);
    return marked;
}
