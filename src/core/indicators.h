#pragma once
// The whole indicator library in one include.

#include "core/averages.h"
#include "core/composite_indicators.h"
#include "core/rq_indicators.h"
#include "core/momentum.h"
#include "core/oscillators.h"
#include "core/quorvant_util.h"
#include "core/scale_picture.h"
#include "core/window_extremes.h"
#include "core/zig_zag.h"
