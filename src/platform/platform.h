#pragma once

// The seam between the core and the operating system. The core reaches the system only
// through the headers gathered here; win32/ and posix/ implement them.
#include "platform/ansi_text.h"
#include "platform/call_result.h"
#include "platform/case_folding.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/exact_name.h"
#include "platform/file_system.h"
#include "platform/file_time.h"
#include "platform/locale_source.h"
#include "platform/process.h"
#include "platform/random_seed.h"
#include "platform/system_family.h"
#include "platform/system_time.h"
