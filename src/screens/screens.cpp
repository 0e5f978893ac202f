// The state of every front-end screen reset at once.
#include "screens/screens.h"

void resetScreens() {
  resetTeamLogo();
  resetTitle();
  resetMessages();
  resetEnding();
}
