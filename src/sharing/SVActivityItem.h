#pragma once

#include "platform/sharing/ActivityItem.h"

// An item of the app's own for its share sheets; each kind makes new instances with a class
// operation `item()`.
class SVActivityItem : public platform::ActivityObject {};
