/*
 * Makes CLibAttribute serializable under schema 1, with CAttribute as its base.
 */
#include "platform/vllib/LibAttribute.h"

IMPLEMENT_SERIAL(CLibAttribute, CAttribute, VERSIONABLE_SCHEMA | 1)
