// Through a .ipp file of its own folder.
#include "store/Ipp.ipp"
