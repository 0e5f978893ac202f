// The state of every front-end screen and of the overlays reset at once.
#include "screens/screens.h"

#include "screens/overlay.h"

void resetScreens() {
  resetTeamLogo();
  resetTitle();
  resetMessages();
  resetEnding();
  resetOverlays();
}
