// Compiled with a precompiled header.
