#pragma once
// A core header that reaches up into the application.
#include "app/app_context.h"
