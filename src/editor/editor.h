// The stage editor as a scene of the game: --edit N opens it on stage N of the content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads stage index of the content in the current directory (index stageCount: a new stage) into
// the editor. False, with the reason in message, when it cannot.
bool openEditor(int32_t index, char* message, size_t messageSize);
// Whether the content in the current directory has stage index to edit (0 to stageCount, the
// last a new stage), read before any window opens. False, with the reason in message, when not.
bool editorStageExists(int32_t index, char* message, size_t messageSize);
// The first line of the panel's messages when the editor opens: what it edits in place of the
// content it was asked for, and why.
void setEditorNotice(const std::string& text);
// The program that F6 runs to search for a solution of the stage (the game itself, --solve).
void setSolverProgram(const char* path);
// Whether each save starts a proof of the saved stage in the background (a window's editor; a
// headless one, as tests run it, never starts one).
void setProofOnSave(bool proving);
// Whether the editor runs: Escape then belongs to it, not to the window.
bool editorOpen();

// The editor's scene routines: set-up, one frame, tear-down.
void enterEditor();
void editorFrame();
void leaveEditor();
// The play-test's: the play scene on the stage as edited, then back to the editor.
void enterPlayTest();
void playTestFrame();
void leavePlayTest();
