// Scratch files and folders for tests. Test cases run side by side as
// processes of their own, under Wine in one prefix's temporary folder and
// natively beside other clones' tests in one /tmp: a test never writes a
// fixed name into a folder it shares, only into a file or folder of its own.
#pragma once
#include <cstdio>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#include <filesystem>
#include <system_error>
#endif

// A scratch file, deleted when closed. On Windows the C library's tmpfile()
// names its files by a counter that starts alike in every process: test
// programs running side by side take each other's names and get none.
inline FILE *OpenScratchFile()
{
#ifdef _WIN32
    char folder[MAX_PATH], path[MAX_PATH];
    DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder || !GetTempFileNameA(folder, "zt", 0, path))
        return nullptr;
    return std::fopen(path, "w+bD");
#else
    return std::tmpfile();
#endif
}

#ifdef _WIN32
// Folders a test made inside its own go too: left behind, they pile up in
// the prefix's temporary folder, which every folder browser of a later test
// lists whole.
inline void RemoveScratchTree(const std::string &folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            std::string inside = folder + "\\" + name;
            // A link is removed, not followed.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA(inside.c_str());
            else if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                RemoveDirectoryA(inside.c_str());
            else
                RemoveScratchTree(inside);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}
#endif

// A folder of the test's own under the temporary folder, removed at the end
// with what it holds. A name is the folder's only once its creation
// succeeded: Wine hands the ids of ended processes out again at once, so a
// name made of the process id could be a folder an earlier holder of the id
// left behind.
class ScopedTempFolder {
public:
    ScopedTempFolder()
    {
#ifdef _WIN32
        static int counter;
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        for (;;) {
            LARGE_INTEGER now;
            QueryPerformanceCounter(&now);
            path = std::string(temp) + "zt-" + std::to_string(GetCurrentProcessId()) + "-" +
                   std::to_string(++counter) + "-" + std::to_string(now.QuadPart % 1000000007);
            if (CreateDirectoryA(path.c_str(), nullptr) || GetLastError() != ERROR_ALREADY_EXISTS)
                break;
        }
#else
        const char *temp = std::getenv("TMPDIR");
        std::string pattern = std::string(temp && temp[0] ? temp : "/tmp") + "/zt-XXXXXX";
        if (mkdtemp(&pattern[0]))
            path = pattern;
#endif
    }
    ~ScopedTempFolder()
    {
        if (path.empty())
            return;
#ifdef _WIN32
        RemoveScratchTree(path);
#else
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
#endif
    }
    ScopedTempFolder(const ScopedTempFolder &) = delete;
    ScopedTempFolder &operator=(const ScopedTempFolder &) = delete;

    const std::string &Path() const { return path; }
    // A file or folder of that name inside it.
    std::string File(const std::string &name) const
    {
#ifdef _WIN32
        return path + "\\" + name;
#else
        return path + "/" + name;
#endif
    }

private:
    std::string path;
};
