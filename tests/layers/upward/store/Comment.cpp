// A comment between the directive and the name.
#include /* the tree */ "job/ItemTree.h"
