// The game's random numbers. Not the C library's generator: its sequence is
// fixed here, so a run can be repeated from a seed on any system.
#pragma once

// 0..32767 from the calling thread's generator: state = state * 214013 +
// 2531011 (modulo 2^32), result = bits 16..30 of the new state. A thread
// that _beginthread did not start begins with state 1.
int WinRand();
// Sets the calling thread's state.
void WinSrand(unsigned seed);

// Seeds the calling thread with seed and makes it the seed of the threads
// _beginthread starts from now on: each begins from a state mixed from the
// seed and the order in which it was started since this call, so that the
// threads' dice are independent of one another and all follow from the one
// number.
void WinSeedProcess(unsigned seed);
// The state for the next thread _beginthread starts (taken in the starting
// thread, so that the order is the order of the starts).
unsigned WinNextThreadSeed();

// The seed the environment names, QV_SEED (a decimal number below 2^32):
// TRUE and *pSeed set when it names one; FALSE when it is unset, empty or
// no such number.
bool WinNamedSeed(unsigned* pSeed);
