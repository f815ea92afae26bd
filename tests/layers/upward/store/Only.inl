// Included only by job/Uses.cpp.
#include "job/ItemTree.h"
