// Reads the store's .inl and .hh files, which nothing of their own folder includes.
#include "store/Only.inl"
#include "store/Only.hh"
