#pragma once

// Moved to server/common, where the report frame uses it too.
#include "server/common/ParentKeyTreeModel.h"
