// A bottom-layer file reaching a layer above through a relative path.
#include "../job/ItemTree.h"
