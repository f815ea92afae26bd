#pragma once
// Found on the path of a second target that compiles store/Twice.cpp.
