// No space after the directive.
#include"job/ItemTree.h"
