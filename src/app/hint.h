// The hint: H in play searches from a copy of the present moment and shows the first move of the
// best plan it found (a unit to send and where, a carrier to charge and the spell, or a wait).
// Headless runs search a fixed number of play frames with a fixed seed, so a run's hint is the
// same on every machine; the play itself goes on from the moment as if no search had run.
#pragma once

#include <cstdio>

// Before each play frame: a press of H (a new one, not a held key) finds a hint.
void hintTurn();
// The trace's field while a hint is shown: ,"hint":["send",UNIT,X,Y] (a world point),
// ["charge",UNIT,SPELL] or ["wait"]; nothing otherwise.
void writeHintTrace(std::FILE* trace);
