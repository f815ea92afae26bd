// The name on a continued line.
#include \
    "job/ItemTree.h"
