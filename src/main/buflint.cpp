#include <new>

#include "main/driver.h"
#include "main/msg.h"

int main(int argc, char** argv) {
    MSG_InitOutput();
    try {
        MSG_Exit(MAIN_Run(argc, argv));
    } catch (const std::bad_alloc&) {
        // Records are owned by containers, so running out of memory surfaces
        // here; what was found so far is still printed.
        MSG_Bug("Unable to Allocate Memory: %s %d", "main", 1);
        MSG_Exit(3);
    }
}
