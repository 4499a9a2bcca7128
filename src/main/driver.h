#pragma once
// The command line and the run sequence.

// The program: banner, options, version pre-scan, dispatch; returns the exit
// status. Standard output is set up by the caller (MSG_InitOutput).
int MAIN_Run(int argc, char** argv);
void MAIN_PrintUsage(char* pszProgram);
// In place: drops every directory, then the last extension; returns the name.
char* CMN_BaseName(char* pszPath);
