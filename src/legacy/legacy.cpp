#include "legacy/legacy.h"

#include "main/msg.h"

// Files of version 1.x need their own two-pass checker, which this build does
// not have yet: say so plainly and fail the file rather than pass it unread.
void LEGACY_Check(int argc, char** argv) {
    MSG_Error("IBIS 1.x file '%s' cannot be checked: this build has no IBIS 1.x checker.",
              argc > 1 ? argv[argc - 1] : "");
    MSG_PrintSummary();
}
