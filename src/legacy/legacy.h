#pragma once
// The checker of IBIS 1.x files, with its own reader, messages and summary.

// Checks the file named by the argument list (as left by the caution option).
void LEGACY_Check(int argc, char** argv);
