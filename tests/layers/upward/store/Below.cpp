// A file that includes only from its own folder.
#include "store/Below.h"
