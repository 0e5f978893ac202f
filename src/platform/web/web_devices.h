// The page's touch, gamepad and touch-bar events, queued by the page and taken in by pumpEvents.
#pragma once

void takePageDeviceEvents();
