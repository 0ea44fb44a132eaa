// What the two ways out of an area say besides the creature's own steps.
// Private to the creatures; the update thread's.
#pragma once

// The line in the world screen's message window that a party member in a
// store holds the company back.
void ShowGatherMemberInStore();
