// Included by store/Inl.cpp.
#include "job/ItemTree.h"
