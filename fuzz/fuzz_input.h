#pragma once
// What every fuzz target shares: a private folder for the input file, the
// process-wide state put back as a fresh process has it, and the program's
// output kept out of the way.
#include <cstddef>
#include <cstdint>
#include <string>

// Creates the private folder (removed at exit) and sends standard output to
// /dev/null, unless BUFLINT_FUZZ_OUTPUT is set: then a reproducer shows what
// the program printed.
void FUZZ_Init();

// Writes the bytes to "fuzz<szExtension>" in the private folder and returns
// its path.
const std::string& FUZZ_WriteInput(const uint8_t* pData, size_t uiSize, const char* pszExtension);

// Everything that outlives one run of the program within the process goes
// back to its start value, so that a finding reproduces from its input alone.
void FUZZ_ResetProcess();
