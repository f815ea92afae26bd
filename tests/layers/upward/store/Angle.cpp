// Angle brackets.
#include <job/ItemTree.h>
