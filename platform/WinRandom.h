// The game's random numbers. Not the C library's generator: its sequence is
// fixed here, so a run can be repeated from a seed on any system.
#pragma once

// 0..32767 from the calling thread's generator: state = state * 214013 +
// 2531011 (modulo 2^32), result = bits 16..30 of the new state. Each thread
// starts with state 1.
int WinRand();
// Sets the calling thread's state.
void WinSrand(unsigned seed);
