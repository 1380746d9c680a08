/*
 * Makes CLibText serializable under schema 1, with CText as its base.
 */
#include "platform/vllib/LibText.h"

IMPLEMENT_SERIAL(CLibText, CText, VERSIONABLE_SCHEMA | 1)
