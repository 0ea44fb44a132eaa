// The world screen's console line beyond the typing itself: the debug dump
// the key M asks a title for, chat typed into the line, and the screens the
// console opens (VntScreenWorldConsole.cpp).
#pragma once

#include "WinTypes.h"

class CScreenWorld;
class CString;

// The debug key M: the line opens to title a debug dump of the object under
// the pointer (of the visible area when there is none); pressed while the
// line is open it closes it.
void OpenDumpEntry(CScreenWorld& cWorld);
// A dump titled sTitle of the object (-1: the visible area); FALSE while the
// object is held elsewhere, so the title waits for the next line.
BOOL DumpForConsole(LONG nId, const CString& sTitle);
// A line entered without a dump waiting: chat when it starts with the chat
// prefix or names a player before a colon (refused outside a session), else
// a console command.
void OnTextEntryLine(CScreenWorld& cWorld, const CString& sLine);
// The debug key C's report: "You are now in chapter: n" for the chapter
// after nChapter.
CString DebugChapterText(LONG nChapter);
