// The hand-over of the backends' events to the installed front.
#include "platform/device_events.h"

namespace {

struct DeviceEventState {
  DeviceEventFront front = nullptr;
  LongPressSignSource signSource = nullptr;
};
DeviceEventState events;

}  // namespace

void setDeviceEventFront(DeviceEventFront front) {
  events.front = front;
}

void postDeviceEvent(const DeviceEvent& event) {
  // The front runs inside this call, with no queue: an event posted before a front is installed is
  // not delivered later.
  if (events.front) events.front(event);
}

void setLongPressSignSource(LongPressSignSource source) {
  events.signSource = source;
}

bool longPressSign(int32_t* x, int32_t* y, int32_t* permille) {
  // Without a source the three outputs stay unwritten, so read them only after true.
  return events.signSource && events.signSource(x, y, permille);
}
