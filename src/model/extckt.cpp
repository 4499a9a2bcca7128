#include "model/extckt.h"
