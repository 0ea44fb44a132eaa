// How many lines the program's log has written, for a caller that tells
// the log when something it shows has caught up with what was logged.
#pragma once

// The lines written to the log so far (those the rate limit left out are
// not counted). Callable from any thread.
unsigned long long PlatformLogLinesWritten();
// Logs the line (its newline added) and answers the count of lines written
// with it, which is its place in the log; 0 when the rate limit left it out.
unsigned long long PlatformLogCounted(const char* szLine);
