// The kernel layer in one include: handles and waits, events, semaphores,
// threads and time, read-only file mapping, code-page conversion.
#pragma once

#include "platform/kernel/CodePage.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileMapping.h"
#include "platform/kernel/Handle.h"
#include "platform/kernel/Semaphore.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/WinTypes.h"
