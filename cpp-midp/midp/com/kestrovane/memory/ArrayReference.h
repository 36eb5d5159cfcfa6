#pragma once
#include "com/kestrovane/memory/Array.h"
