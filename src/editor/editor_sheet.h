// Where the editor's lettering lies on "edit.BMP": one row of letters per colour, each letter in a
// cell of the same size, and the editor's heading. The generator draws them there and the editor
// writes its words with them.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

constexpr const char* editorSheetFile = "edit.BMP";

// The letters in the order of their cells; any other character shows as a blank.
constexpr char editorLetters[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:()-+/*!?'%=<>#";
constexpr int32_t editorLetterCount = sizeof editorLetters - 1;
constexpr int32_t letterWidth = 6;
constexpr int32_t letterHeight = 12;

// The colours of the letter rows, from the top of the sheet.
enum LetterColour : int32_t { letterPlain, letterGold, letterRed, letterGreen, letterColourCount };

constexpr Rect headingPicture{0, letterColourCount* letterHeight, 100,
                              letterColourCount* letterHeight + 20};

constexpr int32_t editorSheetWidth = editorLetterCount * letterWidth;
constexpr int32_t editorSheetHeight = headingPicture.bottom;
