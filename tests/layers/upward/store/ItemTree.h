#pragma once
// Goes on to the next folder on the include path holding a header of this name.
#include_next <ItemTree.h>
