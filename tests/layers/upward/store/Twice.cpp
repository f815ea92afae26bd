// Compiled into two targets: this folder's Twice.h in one, the job's in the other.
#include <Twice.h>
