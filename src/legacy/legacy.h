#pragma once
// The checker of IBIS 1.x files, with its own reader, messages and summary.

// Checks the file named by the argument list (as left by the caution
// option). Returns the exit status: 1 after the usage text, else 0.
int LEGACY_Run(int argc, char** argv);
