#include "java/lang/Math.h"
