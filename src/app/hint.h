// The hint: H in play (the pad's Y) searches from a copy of the present moment and shows the next
// move of the best plan it found: an arrow from a unit to where to send it, or a ring on a carrier
// to charge and the spell. H again while it shows gives the move after it. The search is a fixed
// number of play frames with a fixed seed, so a moment's hint is the same on every machine, and
// the play goes on from the moment as if no search had run.
#pragma once

#include "platform/state_part.h"
#include "play/play.h"

// Whether this run has hints; with drawn, the window or the page draws them over the field (never
// a headless run).
void startHints(bool enabled, bool drawn);
// As play is entered: makes the search's buffers once, so that a hint asked in play allocates
// nothing.
void prepareHints();
// Before each play frame: a new press of the hint key finds a hint or shows the next move.
void hintTurn();
// The trace's field while a hint is shown: ,"hint":["send",UNIT,X,Y] (a world point),
// ["charge",UNIT,SPELL] or ["wait"]; nothing otherwise.
void writeHintTrace(TraceText* trace);
// The hints of this run back to none (a new run).
void resetHints();
// Where the hints keep their state, for a snapshot of the whole program.
StatePart hintState();
