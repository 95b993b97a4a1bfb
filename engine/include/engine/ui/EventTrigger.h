#pragma once
// EventTrigger: hears the pointer events of its object and everything under
// it (a finger on a child counts), wired in the scene or listened to from
// code with the pointer data.
//
// It only listens: it never takes a finger from the widget that handles it,
// so a trigger next to a ScrollRect hears the press while the list still
// scrolls, and one on a Button hears the tap the button clicks on. A finger
// is heard by the nearest trigger from the touched graphic up its parents.
//
// pointerDown / pointerUp: the finger goes down / lifts (or is cancelled).
// pointerClick: it lifts over the trigger's object and no widget took it for
// a drag. beginDrag / drag / endDrag: once it moved the drag threshold.
// Scene calls get no value; code listeners get the PointerEvent.
#include <functional>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "engine/ui/UiBehaviour.h"

namespace engine::ui {

enum class TriggerType { PointerDown = 0, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

class EventTrigger : public UiBehaviour {
 public:
  SceneEvent pointerDown;
  SceneEvent pointerUp;
  SceneEvent pointerClick;
  SceneEvent beginDrag;
  SceneEvent drag;
  SceneEvent endDrag;

  using Listener = std::function<void(const PointerEvent&)>;
  int addListener(TriggerType type, Listener fn);
  void removeListener(int id);

  // Sent by the event system.
  void raise(TriggerType type, const PointerEvent& e);

 private:
  struct Entry {
    int id;
    TriggerType type;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

}  // namespace engine::ui
