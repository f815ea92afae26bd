// Through a .inl file of its own folder.
#include "store/Inl.inl"
