// Included by store/Ipp.cpp.
#include "job/ItemTree.h"
