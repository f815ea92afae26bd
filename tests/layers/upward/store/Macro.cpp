// The name through a macro.
#define OMBRELTA_TREE_HEADER "job/ItemTree.h"
#include OMBRELTA_TREE_HEADER
