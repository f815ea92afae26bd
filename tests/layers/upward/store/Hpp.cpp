// Through a .hpp file of its own folder.
#include "store/Hpp.hpp"
