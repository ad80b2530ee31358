// The program started for one thing only: to lay notes' texts from outside
// out apart, each under its budget, and tell the program that started it what
// each cost (see layout_request.h). Every program that can take notes from
// outside can be its own helper: the real program from WinMain, the test
// programs before their tests start.
#pragma once

// True when a process's whole command line (GetCommandLineA) asks for the
// helper rather than the program.
bool IsLayoutHelperCommandLine(const char *commandLine);
// Serves the session the command line names; returns the process's exit code.
int RunLayoutHelper(const char *commandLine);
