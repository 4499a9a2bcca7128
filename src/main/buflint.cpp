#include "main/driver.h"
#include "main/msg.h"

int main(int argc, char** argv) { MSG_Exit(MAIN_Run(argc, argv)); }
