// Found on the include path before the folder above: the header goes on to that folder.
#include <ItemTree.h>
