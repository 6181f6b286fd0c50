#pragma once

#include "platform/core/Types.h"

// The private window messages the shared widgets send and answer.
// TODO(application core issue): take these from the application's one header of private
// messages once it lands, so that each name has one definition.
constexpr UINT UM_COMBO_SELECTION = 0x8000;
constexpr UINT UM_SELECT_ANALYSIS = 0x8004;
constexpr UINT UM_BUCKET_SIZE = 0x8005;
constexpr UINT UM_ZOOM = 0x8006;
constexpr UINT UM_LP_PERIOD = 0x8007;
constexpr UINT UM_LP_DAYS = 0x8008;
constexpr UINT UM_RS_DAYS = 0x8016;
constexpr UINT UM_PROGRESS_STEP = 0x801C;
