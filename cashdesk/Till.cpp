/*
 * Builds the one Till on the first call of instance() and hands every caller that same object.
 */
#include "Till.h"

Till &Till::instance()
{
    static Till till;
    return till;
}
