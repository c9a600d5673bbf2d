/*
 * Starts threads from an entry function whose unsigned result is the exit code, and lets a thread
 * end itself early.
 */
#pragma once
// _beginthreadex / _endthreadex: CRT threads with waitable handles.
#include <cstdint>

#include "winbase.h"

typedef unsigned (*_beginthreadex_proc_type)(void*);
uintptr_t _beginthreadex(void* security, unsigned stack_size, _beginthreadex_proc_type start_address,
                         void* arglist, unsigned initflag, unsigned* thrdaddr);
[[noreturn]] void _endthreadex(unsigned retval);
int _getpid();
