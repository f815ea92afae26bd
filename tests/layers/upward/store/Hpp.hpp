// Included by store/Hpp.cpp.
#include "job/ItemTree.h"
