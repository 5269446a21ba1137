// One step back inside a chain: the position one fall or erasure before the current one,
// reached as UNDO and then STEP one time fewer would reach it.
#pragma once

class GameContext;

// True when the current history node is a chain (or a part of one) that STEP can replay
// from the position before it: that node is undone and replayed one step short. False,
// nothing changed, for a node that STEP could not have made (an edit, a pair, a reset).
bool StepBackInChain(GameContext& context);
