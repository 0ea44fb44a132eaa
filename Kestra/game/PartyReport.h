// The party as the player finds it when a game is saved and when it is
// loaded again: each member's hit points, place and belongings, and the
// party's gold, told in the log, where the two can be set side by side.
#pragma once

class CVntGame;

namespace PartyReport {

// One line for the gold and one for each member, led by "Party SZWHEN:".
void Tell(CVntGame* pGame, const char* szWhen);

}  // namespace PartyReport
