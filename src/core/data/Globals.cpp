/*
 * Keeps the one Globals in a function-local static, built on the first call.
 */
#include "data/Globals.h"

Globals &globals()
{
    static Globals instance;
    return instance;
}
