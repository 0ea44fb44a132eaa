// The failed-check report: the program's answer to a broken internal
// invariant or to required data that is missing. It never returns.
#pragma once

#include "WinTypes.h"

[[noreturn]] void AssertionFailed(int nLine, const char* szFile, const char* szExpression, const char* szMessage);

// Builds the text of the report: the file name without its folders, the line,
// and the message when there is one.
class CString;
CString FormatAssertionText(int nLine, const char* szFile, const char* szMessage);

// The exit status of a process ended by a failed check.
#define TALVIK_ASSERT_EXIT_CODE 3

#define TK_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))
#define TK_ASSERT_MSG(expr, msg) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, (msg)))
