// Everything of the framework layer in one include.
#pragma once

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Arrays.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/File.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/Lists.h"
#include "platform/mfc/Maps.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "platform/mfc/Time.h"
