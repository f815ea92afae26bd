// Read only where NDEBUG is not defined.
#ifndef NDEBUG
#include "job/ItemTree.h"
#endif
