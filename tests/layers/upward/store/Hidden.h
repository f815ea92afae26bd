#pragma once
// A header no file of its own folder includes, naming the header above through a macro.
#define OMBRELTA_HIDDEN_HEADER "job/ItemTree.h"
#include OMBRELTA_HIDDEN_HEADER
