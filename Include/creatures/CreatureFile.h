// Where a creature file keeps its base statistics. The creature copies the
// block whole and works on it in file layout, so the rules name its fields by
// their file offsets.
#pragma once

#define CGAMESPRITE_BASESTATS_SIZE 720
#define CGAMESPRITE_BASESTATS_FILE_OFFSET 8
// Non-zero while the creature is deactivated: taken out of its area's
// active list and search map, and passed over by the area's searches.
#define CGAMESPRITE_BASESTATS_DEACTIVATED 624
