// A header of its own folder that is a link to a header above.
#include "store/Linked.h"
